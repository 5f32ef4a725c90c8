/*
 * Builds the launcher in two stages. start finds the server address and the launcher's data
 * folder, writes the art files there and loads the model. It then hands the art folder to
 * start_ui, which loads the registry, the default font and the language, then opens the launcher
 * screen. Any failed step stops the start with that step's error.
 */
#include "kelvarn_launcher/app/start.hpp"

#include "kelvarn_launcher/app/art.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/screen.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/registry.hpp"

#include <utility>

namespace kelvarn_launcher::app {

namespace fs = std::filesystem;

kv_core::Result<StartedUi> start_ui(const fs::path& art_folder, std::shared_ptr<model::Model> model) {
  // The registry's load warnings are of no use to the launcher.
  kv_core::Result<kv_core::registry::Registry> registry = kv_core::registry::Registry::load(art_folder);
  if (!registry) return kv_core::fail(std::move(registry.error()));
  // The registry is shared twice, with the Ui and with the StartedUi, while the font goes only to
  // the Ui and so is moved in.
  auto shared_registry = std::make_shared<const kv_core::registry::Registry>(std::move(*registry));

  kv_core::Result<kv_core::font::Font> font = kv_core::font::Font::load(art_folder / "font" / "default.txt");
  if (!font) return kv_core::fail(std::move(font.error()));
  auto shared_font = std::make_shared<const kv_core::font::Font>(std::move(*font));

  kv_core::lang::init(art_folder);
  (void)kv_core::lang::set(kv_core::lang::resolve(""));

  StartedUi started{kv_ui::Ui(shared_registry, std::move(shared_font)), kv_core::options::Options::defaults(),
                    shared_registry};
  started.ui.push_boxed(std::make_unique<screen::LauncherScreen>(std::move(model)));
  return started;
}

kv_core::Result<Started> start(model::StartJob start_job) {
  kv_core::Result<std::string> server = net::server_url();
  if (!server) return kv_core::fail(std::move(server.error()));
  const fs::path data_dir = net::launcher_dir();
  kv_core::Result<fs::path> art_folder = write_art(data_dir);
  if (!art_folder) return kv_core::fail(std::move(art_folder.error()));

  // The model is shared: the launcher screen holds one reference and Started keeps another.
  std::shared_ptr<model::Model> model = model::Model::load(std::move(*server), data_dir, std::move(start_job));
  kv_core::Result<StartedUi> ui = start_ui(*art_folder, model);
  if (!ui) return kv_core::fail(std::move(ui.error()));
  return Started{std::move(model), std::move(*art_folder), std::move(*ui)};
}

}  // namespace kelvarn_launcher::app

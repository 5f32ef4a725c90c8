// The launcher's application without a window: events fed to the launcher
// screen reach the model, and a drawn frame covers a headless renderer.

#include "kelvarn_launcher/app/app.hpp"
#include "kelvarn_launcher/app/art.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvarn_launcher::app {
namespace {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

constexpr std::uint32_t width = 760, height = 520;

class AppCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("ULVER_LANG", "en");
    kv_core::Result<std::filesystem::path> art = write_art(temp.path());
    ASSERT_TRUE(art) << art.error();
    std::shared_ptr<model::Model> model = model::Model::load(
        "https://account.kelvarn.invalid", temp / "data", [this](model::Job job) { jobs.push_back(std::move(job)); });
    kv_core::Result<StartedUi> ui = start_ui(*art, model);
    ASSERT_TRUE(ui) << ui.error();
    app.emplace(Started{std::move(model), *art, std::move(*ui)});
  }

  void feed(const UiEvent& event) { app->feed(event, width, height, 1); }

  kv_test::ScopedEnv env;
  kv_test::TempDir temp;
  std::vector<model::Job> jobs;
  std::optional<AppCore> app;
};

TEST_F(AppCoreTest, FedEventsSignIn) {
  auto renderer = kv_render::renderer::Renderer::headless(width, height, app->registry, app->art_folder);
  ASSERT_TRUE(renderer) << renderer.error().text();
  ASSERT_TRUE(app->draw(*renderer, width, height, 0));  // the screen takes events once drawn

  // The login field has text entry at first.
  feed(UiEvent::Text{"alice"});
  feed(UiEvent::Key{true, false, false, false, UiKey{UiKey::Tab}});
  feed(UiEvent::Text{"secret"});
  feed(UiEvent::Key{true, false, false, false, UiKey{UiKey::Enter}});

  ASSERT_EQ(jobs.size(), 1u);
  const auto* sign_in = std::get_if<model::SignInJob>(&jobs[0]);
  ASSERT_TRUE(sign_in);
  EXPECT_EQ(sign_in->login, "alice");
  EXPECT_EQ(sign_in->password, "secret");
  EXPECT_EQ(app->model->stage, model::Stage::SigningIn);
}

TEST_F(AppCoreTest, AFrameCoversTheWindowWithTheScreen) {
  auto renderer = kv_render::renderer::Renderer::headless(width, height, app->registry, app->art_folder);
  ASSERT_TRUE(renderer) << renderer.error().text();
  renderer->want_picture = true;
  ASSERT_TRUE(app->draw(*renderer, width, height, 0));

  ASSERT_TRUE(renderer->picture);
  const kv_render::renderer::Picture& picture = *renderer->picture;
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  // The planks cover the whole frame: hardly a pixel keeps the clear colour.
  std::size_t clear = 0;
  for (std::size_t i = 0; i + 3 < picture.bytes.size(); i += 4)
    if (picture.bytes[i] == 23 && picture.bytes[i + 1] == 31 && picture.bytes[i + 2] == 23) ++clear;
  EXPECT_LT(clear, picture.bytes.size() / 4 / 100);
}

}  // namespace
}  // namespace kelvarn_launcher::app

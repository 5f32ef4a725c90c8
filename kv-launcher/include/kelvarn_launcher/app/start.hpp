#pragma once

// The start-up that the window run and the self-test share: the service
// address, the data folder and its art, the model, then the UI with the
// launcher screen on its stack.

#include "kelvarn_launcher/jobs.hpp"
#include "kelvarn_launcher/model.hpp"
#include "kv_core/options.hpp"
#include "kv_core/result.hpp"
#include "kv_ui/ui.hpp"

#include <filesystem>
#include <memory>

namespace kv_core::registry {
struct Registry;
}

namespace kelvarn_launcher::app {

struct StartedUi {
  kv_ui::Ui ui;
  kv_core::options::Options options;
  std::shared_ptr<const kv_core::registry::Registry> registry;
};

// Loads the registry and font from `art_folder`, makes the starting language
// current and builds the UI with the launcher screen over `model`. A registry
// or font that does not load gives its own failure text.
kv_core::Result<StartedUi> start_ui(const std::filesystem::path& art_folder, std::shared_ptr<model::Model> model);

struct Started {
  std::shared_ptr<model::Model> model;
  std::filesystem::path art_folder;
  StartedUi ui;
};

// Resolves the service address and the data folder, writes the art, loads
// the model and starts the UI. `start_job` runs the model's jobs.
kv_core::Result<Started> start(model::StartJob start_job = model::start_on_thread);

}  // namespace kelvarn_launcher::app

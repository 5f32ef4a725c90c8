#pragma once

// Helpers for tests that drive the launcher's model.

#include "kelvarn_launcher/model.hpp"

#include <chrono>
#include <functional>

namespace kelvarn_launcher::model {

// Polls the model, as the shell does once a frame, until `done` holds;
// false when it still does not after `limit`.
bool settle(Model& model, const std::function<bool(const Model&)>& done,
            std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace kelvarn_launcher::model

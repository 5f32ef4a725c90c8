#pragma once

// Helpers for tests that drive the launcher's model.

#include "kelvarn_launcher/model.hpp"

#include <chrono>
#include <functional>

namespace kelvarn_launcher::model {

// The account and the release most tests sign in with and install.
inline const Account ada{"Ada", "ada@example.com"};
inline const Release release_1{"1.2.0", "kelvarn.tar.gz", 1234, "ab12cd", ""};

// Polls the model, as the shell does once a frame, until `done` holds;
// false when it still does not after `limit`.
bool settle(Model& model, const std::function<bool(const Model&)>& done,
            std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace kelvarn_launcher::model

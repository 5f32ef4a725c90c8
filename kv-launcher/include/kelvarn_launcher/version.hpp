#pragma once

// The launcher's version, as --version prints it and the screen's footer
// shows it: the project's version, given by the build.

#include <string_view>

namespace kelvarn_launcher {

inline constexpr std::string_view version = KV_LAUNCHER_VERSION;

}  // namespace kelvarn_launcher

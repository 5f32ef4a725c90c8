#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/system.hpp"

#include <cstdlib>

namespace kelvarn_launcher {
namespace {

std::filesystem::path home() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return ".";
}

// The folder named by the override variable whatever it holds, else the
// named folder among the user's application data. An empty override is
// none: it would name the working folder, which the clean-ups of an
// install must never be let loose on.
std::filesystem::path data_folder(const char* override_variable, std::string_view name) {
  if (const char* value = std::getenv(override_variable); value && *value) return value;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / name;
  return home() / ".local/share" / name;
}

}  // namespace

std::filesystem::path net::launcher_dir() { return data_folder("KELVARN_LAUNCHER_DATA", "KelvarnLauncher"); }

std::filesystem::path system::game_dir() { return data_folder("ULVER_DATA", "Kelvarn"); }

}  // namespace kelvarn_launcher

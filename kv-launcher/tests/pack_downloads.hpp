#pragma once

// What pack installs leave in the game data folder's cache folder, which
// also holds the lock that lets one install run at a time.

#include "kv_test/files.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kelvarn_launcher {

// The downloads in progress there: the files named "*.download".
inline std::vector<std::string> pack_downloads(const std::filesystem::path& game) {
  std::vector<std::string> names = kv_test::folder_names(game / ".cache");
  std::erase_if(names, [](const std::string& name) { return !name.ends_with(".download"); });
  return names;
}

}  // namespace kelvarn_launcher

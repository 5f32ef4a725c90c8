#pragma once

// Command functions: the game commands a data folder runs when a world loads,
// on every tick and when a player joins, one per line of
// functions/load.mcfunction, tick.mcfunction and join.mcfunction.

#include <filesystem>
#include <string>
#include <vector>

namespace kv_core::functions {

struct Functions {
  std::vector<std::string> load;
  std::vector<std::string> tick;
  std::vector<std::string> join;

  // Appends the commands of `folder`'s three command files. Blank lines and
  // "#" comments are skipped and leading slashes dropped; each file gives at
  // most 1000 commands (64 for tick). Problems are added to `warnings`.
  void read(const std::filesystem::path& folder, std::vector<std::string>& warnings);
};

}  // namespace kv_core::functions

/*
 * Starts the installed program from the data folder with the username in KELVARN_USERNAME, and the
 * data folder is also its working folder. The folder is made absolute first, so the program's path
 * does not rest on any working folder.
 */
#include "kelvarn_launcher/system.hpp"

#include <fmt/core.h>

namespace kelvarn_launcher::system {

kv_core::Result<kv_core::process::Child> start_game(const std::filesystem::path& data_dir,
                                                    const model::Installed& installed, std::string_view username) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(data_dir, error);
  if (error) return kv_core::fail(error.message());
  auto game = kv_core::process::Child::spawn(
      {(folder / installed.program).string(), {}, folder, {{"KELVARN_USERNAME", std::string(username)}}});
  if (!game) return kv_core::fail(fmt::format("The game would not start: {}", game.error()));
  return std::move(*game);
}

}  // namespace kelvarn_launcher::system

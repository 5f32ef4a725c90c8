#pragma once

// Where the game keeps its data, and the tools of the desktop the launcher
// uses: the web browser, the clipboard, the installed game itself, and curl
// for the texture packs the service offers.

#include "kelvarn_launcher/messages.hpp"
#include "kelvarn_launcher/records.hpp"
#include "kv_content/store.hpp"
#include "kv_core/process.hpp"
#include "kv_core/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn_launcher::system {

// The game's data folder: ULVER_DATA as it stands unless it is empty, else
// "Kelvarn" in $XDG_DATA_HOME when that is absolute, else in .local/share
// under HOME, USERPROFILE or the working folder. Not created here.
std::filesystem::path game_dir();

// Opens the page in the user's browser in the background; a failure to start
// the opener is only logged.
void open_url(std::string_view address);

// Waits for the page opener to end, so that it does not linger.
void reap_open(kv_core::process::Child opener);

// The clipboard's text without the line breaks at its end; none when it
// cannot be read within two seconds.
std::optional<std::string> paste();

// Starts the installed game from the launcher's data folder (made absolute)
// with KELVARN_USERNAME set and standard input closed. The error is a
// sentence for the player.
kv_core::Result<kv_core::process::Child> start_game(const std::filesystem::path& data_dir,
                                                    const model::Installed& installed, std::string_view username);

// Runs an unpacking tool to its end with standard input closed. The error is
// "{program} could not be started: {why}", or "{program}: {what it printed
// on its error stream}" when it failed.
kv_core::Status run_tool(std::string_view program, const std::vector<std::string>& args);

// The service's pack offers, each with the version of it in the game's data
// folder. The error is a sentence for the player.
kv_core::Result<std::vector<model::PackRow>> fetch_packs(std::string_view server, const std::filesystem::path& game_dir);

// Downloads a pack file with curl into `destination`, storing the file's
// size into `progress` every 100 ms. A download that would grow the file
// past `limit` bytes is stopped, and a failed download leaves no file. The error is a sentence for
// the player.
kv_core::Status download_pack(std::string_view address, const std::filesystem::path& destination, std::uint64_t limit,
                              std::atomic<std::uint64_t>& progress);

// Downloads the offered pack from the service into a new file in the game's
// .cache folder and installs it into resourcepacks; the download's bytes so
// far go into `progress`. One pack is installed at a time into the game's
// data folder, by any launcher: a second install waits for the first. The
// error is a sentence for the player or the system's text.
kv_core::Status install_pack(std::string_view server, const std::filesystem::path& game_dir,
                             const kv_content::store::Offer& offer, std::atomic<std::uint64_t>& progress);

}  // namespace kelvarn_launcher::system

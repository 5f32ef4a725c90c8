#pragma once

// The installed game: turning a checked release download into the game's
// folder under the launcher's data folder, and reading back what the last
// install recorded.

#include "kelvarn_launcher/records.hpp"
#include "kv_core/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn_launcher::install {

// The release's own folder in "game": the version's digits and dots (at most
// 20), "-", the checksum's letters and digits (at most 12); "1.2.0-3f9a0c11be72".
std::string release_folder(const model::Release& release);

// The lower-case hexadecimal SHA-256 of the file. The bytes read so far are
// stored into `progress` as the file streams by. The error is the system's text.
kv_core::Result<std::string> file_sha256(const std::filesystem::path& archive, std::atomic<std::uint64_t>& progress);

// One run of an unpacking tool.
struct Unpacker {
  std::string program;
  std::vector<std::string> args;

  bool operator==(const Unpacker&) const = default;
};

// The tool that unpacks an archive named `file` into `staging`, chosen by the
// name's ending in any letter case: tar for .tar.gz and .tgz, unzip for .zip.
kv_core::Result<Unpacker> unpacker_for(std::string_view file, const std::filesystem::path& archive,
                                       const std::filesystem::path& staging);

// The program of an application bundle: the executable its Info.plist names
// in Contents/MacOS, else the first regular file there by name. A program
// that does not really lie inside `root` (links resolved) counts as missing.
std::optional<std::filesystem::path> find_program(const std::filesystem::path& bundle,
                                                  const std::filesystem::path& root);

// The game's program in an unpacked release: where `run` says when it is a
// relative path of plain names, else a Kelvarn.app bundle or a program named
// Kelvarn, kelvarn or ulverdane, at the top or one folder down. Only a
// program that really lies inside `staging` counts.
std::optional<std::filesystem::path> find_game(const std::filesystem::path& staging, std::string_view run);

// Unpacks the checked archive into a staging folder in data/game, finds the
// game in it, moves it into place as the release's folder, records it in
// installed.json and removes the folders of other releases. The error is a
// sentence for the player or the system's text; after a failure the staging
// folder is gone and the game installed before is still there.
kv_core::Result<model::Installed> install_game(const std::filesystem::path& data_dir,
                                               const std::filesystem::path& archive, const model::Release& release);

// The record of installed.json when it is readable and its program is a
// relative path of plain names that leads to an existing regular file in the
// data folder (links followed); otherwise nothing is installed.
std::optional<model::Installed> read_installed(const std::filesystem::path& data_dir);

}  // namespace kelvarn_launcher::install

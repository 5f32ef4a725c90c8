#pragma once

// The pack store: the texture packs the account service offers, read from its
// pack index, and their install into (and removal from) the game's
// resourcepacks folder. The index and the pack files come from outside, so
// every count, size and text is bounded and no name from them can reach a
// path outside resourcepacks and its .cache folder.

#include "kv_core/process.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_content::store {

// The most bytes a pack file may hold.
inline constexpr std::uint64_t max_pack_size = 64 * 1024 * 1024;
// The most bytes of the pack index that are read.
inline constexpr std::size_t max_index_size = 1024 * 1024;
// The most entries of the index that are looked at.
inline constexpr std::size_t max_offers = 64;

// One pack the service offers, as accepted from the index.
struct Offer {
  std::string id;  // the pack's file in the game is "{id}.zip"
  std::string name;
  std::string description;
  std::string version;
  std::uint64_t size = 0;  // bytes of the pack file
  std::string sha256;      // 64 lower-case hexadecimal digits
  std::string file;        // a path on the service, or a full https address
  std::string icon;        // carried as given

  bool operator==(const Offer&) const = default;
};

// 1 to 40 bytes, each a digit, a lower-case ASCII letter, "-" or "_".
bool is_pack_id(std::string_view id);

// A new command for the system's curl, with the options every run of it
// needs in front; callers append their own arguments.
kv_core::process::Command curl();

// Runs curl to its end. The error is "curl could not be started: {}".
kv_core::Result<kv_core::process::Output> run_curl(const kv_core::process::Command& command,
                                                   const kv_core::process::RunOptions& options = {});

// The document at the address: at most max_index_size bytes of UTF-8 text.
// The error is a sentence for the player; curl's own complaint is logged.
kv_core::Result<std::string> fetch_text(std::string_view address);

// The acceptable offers among the index's first max_offers entries, in
// order; an entry that breaks a rule, or repeats an accepted id, is left out.
// Fails only when the text is not an index at all.
kv_core::Result<std::vector<Offer>> parse_index(std::string_view text);

// The version of the pack "{id}.zip" in game_dir's resourcepacks folder, as
// its listing shows it; none when there is no such pack. Only that one pack
// is read.
std::optional<std::string> installed_version(const std::filesystem::path& game_dir, std::string_view id);

// Whether version a counts as newer than b: dotted numbers compare piece by
// piece ("1.10" > "1.9", "1.2.0" > "1.2"); other texts are newer when they differ.
bool newer(std::string_view a, std::string_view b);

// Where an offer's file is downloaded from: a full https address as it
// stands, else the file's path after the base without its trailing "/"s.
std::string address(std::string_view base, std::string_view file);

// The game data folder's folder for what the launcher keeps while packs
// download; beside resourcepacks, the only one it writes into there.
inline constexpr std::string_view cache_folder = ".cache";

// A new empty file for curl to put a pack into while it downloads:
// game_dir / .cache / "{id}.zip.{six random letters and digits}.download",
// a name no other download uses. The error is the system's text.
kv_core::Result<std::filesystem::path> scratch(const std::filesystem::path& game_dir, std::string_view id);

// Checks a downloaded pack file against its offer (name, size, fingerprint,
// entry names, something that makes it a texture pack) and puts it in place
// as resourcepacks / "{id}.zip", replacing an older one only at the very end.
// Returns that file name; the error is a sentence or the system's text.
kv_core::Result<std::string> install(const std::filesystem::path& game_dir, const Offer& offer, std::string_view bytes);

// Removes the pack file resourcepacks / "{id}.zip"; never a folder. The
// error is a sentence or the system's text.
kv_core::Status remove(const std::filesystem::path& game_dir, std::string_view id);

// SHA-256 of the bytes in lower-case hexadecimal.
std::string sha256_hex(std::string_view bytes);

}  // namespace kv_content::store

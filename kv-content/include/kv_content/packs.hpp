#pragma once

// The texture packs in the game's data folder: every folder and zip archive in
// its resourcepacks folder, each with the texts of its own manifest or with
// the reason it cannot be used. Packs come from outside, so every read is
// bounded: file counts, folder depth, archive and entry sizes, text lengths.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_content {

// The names of a folder's entries that `keep` accepts, sorted by their
// lower-cased form (names equal that way keep the folder's order). Entries
// that cannot be read, names that are not UTF-8 and hidden names (a leading
// ".") are skipped. An unreadable folder gives no names.
std::vector<std::string> names_in(const std::filesystem::path& folder,
                                  const std::function<bool(const std::filesystem::directory_entry&)>& keep);

}  // namespace kv_content

namespace kv_content::packs {

struct Pack {
  std::string file;  // the name in resourcepacks, as listed
  std::string name;  // shown for the pack; the file's stem when the manifest names none
  std::string description;
  std::string version;  // compared with the versions the pack store offers
  std::string author;
  // Why the pack cannot be used; then name is the stem and the other texts are empty.
  std::optional<std::string> error;

  bool operator==(const Pack&) const = default;
};

// Every pack folder and .zip archive in game_dir / "resourcepacks", in name
// order. Never fails: each pack carries its own error, and an unreadable
// folder gives an empty list.
std::vector<Pack> list(const std::filesystem::path& game_dir);

// The one pack of that file name in game_dir / "resourcepacks", as `list`
// shows it, read without reading the others; none when `list` would not
// show it.
std::optional<Pack> find(const std::filesystem::path& game_dir, std::string_view file);

}  // namespace kv_content::packs

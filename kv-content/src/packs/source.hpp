#pragma once

// One pack while it is read: a folder or an opened archive, the folder inside
// it that holds the pack, and the pack's file paths.

#include "kv_content/zip.hpp"
#include "kv_core/result.hpp"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kv_content::packs {

inline constexpr std::size_t max_paths = 40000;
inline constexpr int max_depth = 8;
inline constexpr std::uintmax_t max_archive_size = 0x10000000;

struct PackSource {
  std::variant<std::filesystem::path, zip::Zip> origin;
  // Where the pack's root lies inside the origin: empty or ending in "/".
  std::string root;
  // The pack's files relative to its root, "/"-separated, each a safe path.
  std::vector<std::string> paths;
};

// Opens a pack folder or archive. The root is the folder of the shallowest
// pack.mcmeta (by the length of its path), else the top. The error is the
// system's text, "the file is too big" or the zip reader's.
kv_core::Result<PackSource> open_pack(const std::filesystem::path& path);

// One walk through a pack folder.
struct FolderWalk {
  std::vector<std::string>& paths;
  // The folders entered so far, by device and inode: links may lead to a
  // folder again (a link to "." or a cycle), which is then not walked again.
  std::set<std::pair<dev_t, ino_t>> entered;
  // Entries looked at so far, folders and files alike.
  std::size_t seen = 0;
};

// Appends the paths of the files under `folder`, each after `prefix`, to the
// walk's paths in the order the folder lists them, entering each folder
// once and at most max_depth levels deep, and stopping once max_paths
// entries have been looked at: any folder is walked in bounded time.
void list_files(const std::filesystem::path& folder, const std::string& prefix, int depth, FolderWalk& walk);

// A file of the pack by its path from the pack's root; nothing when it is
// missing, unreadable or over zip::max_entry_size.
std::optional<std::string> read_entry(const PackSource& source, std::string_view name);

// Whether the paths hold a manifest or one of the folders packs provide.
bool has_content(const std::vector<std::string>& paths);

// A relative path that stays inside its folder on every system: no empty
// parts, no "..", no ":" and no "\".
bool is_safe_path(std::string_view path);

}  // namespace kv_content::packs

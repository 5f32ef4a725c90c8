/*
 * Builds the pack list the player sees. names_in picks the folders and .zip files in
 * resourcepacks, and read_pack opens each through open_pack, marks one with no usable content,
 * then fills its texts from pack.toml, taking pack.mcmeta's description when the manifest has
 * none. find applies the same name rules and is_pack test to one name and reads it the same way.
 */
#include "kv_content/packs.hpp"

#include "packs/manifest.hpp"
#include "packs/source.hpp"
#include "packs/text.hpp"
#include "kv_core/unicode.hpp"

#include <utility>

namespace kv_content::packs {
namespace {

namespace fs = std::filesystem;

// The file name without its leading "@"s and trailing ".zip"s: "@@a.zip.zip" is "a".
std::string file_stem(std::string_view file) {
  while (file.starts_with('@')) file.remove_prefix(1);
  while (file.ends_with(".zip")) file.remove_suffix(4);
  return std::string(file);
}

bool is_pack(const fs::directory_entry& entry) {
  std::error_code error;
  // Folders count whatever their name; an entry whose type cannot be read counts as no folder and
  // is judged by its name.
  if (entry.is_directory(error)) return true;
  const std::string name = entry.path().filename();
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  // Only ASCII letters are lowered, so "Pack.ZiP" gives ".zip" while other bytes stay as they are.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".zip";
}

Pack read_pack(const std::string& file, const fs::path& path) {
  Pack pack;
  pack.file = file;
  pack.name = file_stem(file);
  auto source = open_pack(path);
  // A pack that cannot be opened is still listed, keeping the stem as its name and the reason as
  // its error.
  if (!source) {
    pack.error = std::move(source).error();
    return pack;
  }
  if (!has_content(source->paths)) {
    pack.error = "Nothing in it that we can use";
    return pack;
  }

  const Manifest manifest = read_manifest(*source);
  // Tested before cleaning: a description of blanks stays empty.
  pack.description =
      manifest.description.empty() ? mcmeta_description(*source) : clean(manifest.description, max_description);
  // A name of only blanks keeps the stem, since the trimmed text is tested before cleaning.
  if (!trim(manifest.name).empty()) pack.name = clean(manifest.name, max_name);
  pack.version = clean(manifest.version, max_version);
  pack.author = clean(manifest.author, max_author);
  return pack;
}

}  // namespace

std::vector<Pack> list(const fs::path& game_dir) {
  const fs::path folder = game_dir / "resourcepacks";
  std::vector<Pack> packs;
  for (const std::string& name : names_in(folder, is_pack)) packs.push_back(read_pack(name, folder / name));
  return packs;
}

std::optional<Pack> find(const fs::path& game_dir, std::string_view file) {
  // Only a name the listing can show: one plain, visible, UTF-8 file name.
  if (file.empty() || file.starts_with('.') || file.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      !kv_core::unicode::is_valid(file))
    return std::nullopt;
  const fs::path path = game_dir / "resourcepacks" / file;
  std::error_code error;
  // symlink_status, so a link whose target is gone still counts as present, as names_in would list
  // it; opening it then gives the pack its error.
  if (!fs::exists(fs::symlink_status(path, error))) return std::nullopt;
  if (!is_pack(fs::directory_entry(path, error))) return std::nullopt;
  return read_pack(std::string(file), path);
}

}  // namespace kv_content::packs

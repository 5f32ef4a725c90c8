/*
 * Checks a downloaded pack and installs it into the game's resourcepacks folder as id.zip. It also
 * removes such a file and makes scratch download files in the cache folder. install checks the id,
 * the size and the fingerprint before it opens the bytes as a zip, and refuses entry names that
 * lead outside the folder or an archive with no texture-pack marker. It then writes a hidden .part
 * file beside the target and renames it over id.zip.
 */
#include "kv_content/store.hpp"

#include "kv_content/zip.hpp"
#include "kv_core/file.hpp"
#include "kv_core/sha256.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kv_content::store {
namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::system_category().message(error); }

std::string pack_file(std::string_view id) { return std::string(id) + ".zip"; }

// A name that could lead out of the folder it is unpacked into: a ".." part
// (between slashes or backslashes), a root, or a drive.
bool leads_outside(std::string_view name) {
  // A leading slash counts as a root, and any colon counts as a drive, so "C:x" and "a:b" are both
  // refused.
  if (name.starts_with('/') || name.find(':') != std::string_view::npos) return true;
  for (;;) {
    const std::size_t separator = name.find_first_of("/\\");
    // Each part between separators is checked in turn: "a/../b" fails on its second part, while
    // "...x" and "a..b" pass because only a part equal to ".." counts.
    if (name.substr(0, separator) == "..") return true;
    if (separator == std::string_view::npos) return false;
    name.remove_prefix(separator + 1);
  }
}

bool marks_texture_pack(std::string_view name) {
  return name.ends_with("pack.toml") || name.ends_with("pack.mcmeta") ||
         name.find("textures/") != std::string_view::npos;
}

}  // namespace

kv_core::Result<fs::path> scratch(const fs::path& game_dir, std::string_view id) {
  const fs::path cache = game_dir / cache_folder;
  std::error_code error;
  fs::create_directories(cache, error);
  if (error) return kv_core::fail(error.message());
  // Writes an empty file with mode 0644 whose name begins with the pack file and a dot and ends in
  // .download.
  return kv_core::file::write_new(cache, pack_file(id) + ".", ".download", "", 0644);
}

kv_core::Result<std::string> install(const fs::path& game_dir, const Offer& offer, std::string_view bytes) {
  if (!is_pack_id(offer.id)) return kv_core::fail(std::string("That pack has an odd name."));
  // Both limits hold: the bytes must equal the offer's size and must not exceed max_pack_size,
  // whatever size the offer gives.
  if (bytes.size() != offer.size || bytes.size() > max_pack_size)
    return kv_core::fail(std::string("The download was the wrong size. Try again."));
  // Compared as exact text with the offer's fingerprint, which parse_index has lowercased.
  if (sha256_hex(bytes) != offer.sha256)
    return kv_core::fail(std::string("The download did not match the site's fingerprint, so it was thrown away."));

  auto archive = zip::Zip::open(std::string(bytes));
  if (!archive) return kv_core::fail(std::move(archive).error());
  const zip::Entries& entries = archive->entries();
  if (std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return leads_outside(entry.first); }))
    return kv_core::fail(std::string("That pack holds files that lead outside it, so it was not kept."));
  if (std::none_of(entries.begin(), entries.end(), [](const auto& entry) { return marks_texture_pack(entry.first); }))
    return kv_core::fail(std::string("That zip is not a texture pack."));

  const fs::path folder = game_dir / "resourcepacks";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return kv_core::fail(error.message());

  std::string file = pack_file(offer.id);
  // The part file sits in the same folder as its target, so the rename below stays within one file
  // system.
  auto part = kv_core::file::write_new(folder, "." + file + ".", ".part", bytes, 0644);
  if (!part) return kv_core::fail(std::move(part).error());
  // The one step that replaces an installed pack: it stays whole until here.
  if (::rename(part->c_str(), (folder / file).c_str()) != 0) {
    // errno is saved first because the unlink below may overwrite it.
    const int failure = errno;
    ::unlink(part->c_str());
    return kv_core::fail(system_text(failure));
  }
  return file;
}

kv_core::Status remove(const fs::path& game_dir, std::string_view id) {
  if (!is_pack_id(id)) return kv_core::fail(std::string("That pack has an odd name."));
  // unlink, not remove: a pack that is a folder stays.
  if (::unlink((game_dir / "resourcepacks" / pack_file(id)).c_str()) != 0) return kv_core::fail(system_text(errno));
  return {};
}

std::string sha256_hex(std::string_view bytes) { return kv_core::sha256::hex_of(bytes); }

}  // namespace kv_content::store

#include "kv_content/store.hpp"

#include "kv_content/zip.hpp"
#include "kv_core/file.hpp"
#include "kv_core/sha256.hpp"

#include <fcntl.h>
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
  if (name.starts_with('/') || name.find(':') != std::string_view::npos) return true;
  for (;;) {
    const std::size_t separator = name.find_first_of("/\\");
    if (name.substr(0, separator) == "..") return true;
    if (separator == std::string_view::npos) return false;
    name.remove_prefix(separator + 1);
  }
}

bool marks_texture_pack(std::string_view name) {
  return name.ends_with("pack.toml") || name.ends_with("pack.mcmeta") ||
         name.find("textures/") != std::string_view::npos;
}

// Writes the bytes into a new file at `path`, on disk before it returns. A
// file or link already there is replaced, never written through; a file
// that could not be written whole is removed.
kv_core::Status write_new(const fs::path& path, std::string_view bytes) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return kv_core::fail(system_text(errno));
  kv_core::Status written = kv_core::file::write_all(fd, bytes);
  if (written && ::fsync(fd) != 0) written = kv_core::fail(system_text(errno));
  if (::close(fd) != 0 && written) written = kv_core::fail(system_text(errno));
  if (!written) ::unlink(path.c_str());
  return written;
}

}  // namespace

fs::path scratch(const fs::path& game_dir, std::string_view id) {
  return game_dir / ".cache" / (pack_file(id) + ".download");
}

kv_core::Result<std::string> install(const fs::path& game_dir, const Offer& offer, std::string_view bytes) {
  if (!is_pack_id(offer.id)) return kv_core::fail(std::string("That pack has an odd name."));
  if (bytes.size() != offer.size || bytes.size() > max_pack_size)
    return kv_core::fail(std::string("The download was the wrong size. Try again."));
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
  const fs::path part = folder / ("." + file + ".part");
  if (auto written = write_new(part, bytes); !written) return kv_core::fail(std::move(written).error());
  // The one step that replaces an installed pack: it stays whole until here.
  if (::rename(part.c_str(), (folder / file).c_str()) != 0) {
    const int failure = errno;
    ::unlink(part.c_str());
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

/*
 * Turns a pack folder or zip file into a PackSource and reads files from it. open_pack lists every
 * file path, by a bounded walk of the folder or from the archive's central directory, takes as
 * root the folder of the shallowest pack.mcmeta, and keeps the paths under that root, made
 * relative to it, that pass is_safe_path. read_entry then reads one file by root plus name from
 * whichever origin. Reads from disk go through read_file, which enforces its byte limit however
 * the file's size changes while it is read.
 */
#include "packs/source.hpp"

#include "kv_core/unicode.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace kv_content::packs {
namespace {

namespace fs = std::filesystem;

// A whole file, at most `limit` bytes. The error is the system's text, or
// "the file is too big". Opened without blocking, so a pipe gives what is in
// it instead of waiting for a writer.
kv_core::Result<std::string> read_file(const fs::path& path, std::uintmax_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return kv_core::fail(std::system_category().message(errno));
  // Closes the descriptor on every return below, the failures included.
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) return kv_core::fail(std::system_category().message(errno));
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  // fstat's size is only a first guess: a pipe reports 0 and a file may grow, so the loop below
  // checks the limit again.
  if (size > limit) return kv_core::fail("the file is too big");

  // Room for one byte more than the file holds, so its end is seen without growing.
  std::string bytes(size + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled > limit) return kv_core::fail("the file is too big");
    // Doubles the buffer but never past limit + 1 bytes. With limit 10 and a reported size of 4, a
    // file that keeps growing fills 5, then 10, then 11 bytes, and the check above then fails.
    if (filled == bytes.size()) bytes.resize(std::min<std::uintmax_t>(limit + 1, bytes.size() * 2));
    const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      // Any other failure, including a pipe with no data yet (EAGAIN), ends with the system's
      // text.
      return kv_core::fail(std::system_category().message(errno));
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

constexpr std::string_view manifest_name = "pack.mcmeta";

// The folder part of the shallowest pack.mcmeta, by its length in bytes; the
// first of equal ones.
std::string find_root(const std::vector<std::string>& paths) {
  std::optional<std::string_view> root;
  for (const std::string& path : paths) {
    if (!path.ends_with(manifest_name)) continue;
    const std::string_view folder = std::string_view(path).substr(0, path.size() - manifest_name.size());
    // Only a whole file name counts: "mypack.mcmeta" is skipped, while "pack.mcmeta" and
    // "a/pack.mcmeta" are taken.
    if (!folder.empty() && !folder.ends_with('/')) continue;
    // Only a strictly shorter folder replaces the root, so of equal lengths the first listed wins;
    // of "a/b/pack.mcmeta" and "c/pack.mcmeta" the root is "c/".
    if (!root || folder.size() < root->size()) root = folder;
  }
  return std::string(root.value_or(""));
}

}  // namespace

void list_files(const fs::path& folder, const std::string& prefix, int depth, FolderWalk& walk) {
  struct stat info {};
  // stat follows links, so a link and the folder it leads to share one key; a folder already
  // entered, or one that cannot be stat'ed, adds nothing.
  if (::stat(folder.c_str(), &info) != 0 || !walk.entered.emplace(info.st_dev, info.st_ino).second) return;
  std::error_code error;
  for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator();
       entries.increment(error)) {
    // The count covers the whole walk, not each folder, and folders count alongside files.
    if (walk.seen >= max_paths) return;
    ++walk.seen;
    const std::string path = prefix + kv_core::unicode::to_valid(entries->path().filename().native());
    std::error_code type_error;
    // A link to a folder is walked like a folder; an entry whose type cannot be read is listed as
    // a file.
    if (entries->is_directory(type_error)) {
      // At max_depth a subfolder is left out entirely, its files too, rather than being listed as
      // a file.
      if (depth < max_depth) list_files(entries->path(), path + "/", depth + 1, walk);
    } else {
      walk.paths.push_back(path);
    }
  }
}

kv_core::Result<PackSource> open_pack(const fs::path& path) {
  PackSource source;
  std::vector<std::string> paths;
  std::error_code error;
  if (fs::is_directory(path, error)) {
    FolderWalk walk{paths, {}, 0};
    list_files(path, "", 0, walk);
    source.origin = path;
  } else {
    auto bytes = read_file(path, max_archive_size);
    if (!bytes) return kv_core::fail(std::move(bytes).error());
    auto archive = zip::Zip::open(std::move(*bytes));
    if (!archive) return kv_core::fail(std::move(archive).error());
    for (const auto& [name, entry] : archive->entries()) {
      // The entries come in byte order, so the cap keeps the first max_paths names in that order.
      if (paths.size() >= max_paths) break;
      paths.push_back(name);
    }
    source.origin = std::move(*archive);
  }

  // Taken before the paths are cut, so a pack nested in one folder of an archive, as
  // "Pack/pack.mcmeta", is read from "Pack/".
  source.root = find_root(paths);
  for (std::string& path : paths) {
    // Paths outside the root are dropped; with an empty root every path stays.
    if (!path.starts_with(source.root)) continue;
    path.erase(0, source.root.size());
    if (is_safe_path(path)) source.paths.push_back(std::move(path));
  }
  return source;
}

std::optional<std::string> read_entry(const PackSource& source, std::string_view name) {
  const std::string full_name = source.root + std::string(name);
  // An archive matches the entry's exact name and bounds its size itself; a folder's file is read
  // from disk with the same max_entry_size limit.
  if (const auto* archive = std::get_if<zip::Zip>(&source.origin)) return archive->read(full_name);

  auto bytes = read_file(std::get<fs::path>(source.origin) / full_name, zip::max_entry_size);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

bool has_content(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Exact names for the two manifests and prefixes for the folders, so a file named just
    // "textures" does not count.
    if (path == "pack.toml" || path == manifest_name || path.starts_with("textures/") ||
        path.starts_with("sounds/") || path.starts_with("assets/"))
      return true;
  }
  return false;
}

bool is_safe_path(std::string_view path) {
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // Every "/"-separated part is checked, so a leading, trailing or doubled slash gives an empty
    // part and fails, as "a//b" and "a/" do.
    if (part.empty() || part == ".." || part.find_first_of(":\\") != std::string_view::npos) return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace kv_content::packs

#include "kelvarn_launcher/app/art.hpp"

#include "kv_core/file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace kelvarn_launcher::app {
namespace {

namespace fs = std::filesystem;

std::string last_error_text() { return std::error_code(errno, std::generic_category()).message(); }

// Creates or truncates the file and writes the text; the error is the
// system's text. A plain write, not a synced replace: every start checks the
// art again and mends a file that a crash cut short, and syncing 69 files
// would slow the first start down for nothing.
kv_core::Status write_whole(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return kv_core::fail(last_error_text());
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string reason = last_error_text();
      ::close(fd);
      return kv_core::fail(std::move(reason));
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return kv_core::fail(last_error_text());
  return {};
}

}  // namespace

kv_core::Result<fs::path> write_art(const fs::path& data_dir) {
  const fs::path folder = data_dir / "art";
  for (const ArtFile& file : art) {
    const fs::path path = folder / file.path;
    if (const auto current = kv_core::file::read(path); current && *current == file.text) continue;

    const fs::path parent = path.parent_path();
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) return kv_core::fail(fmt::format("{}: {}", parent.string(), error.message()));
    if (kv_core::Status written = write_whole(path, file.text); !written) {
      return kv_core::fail(fmt::format("{}: {}", path.string(), written.error()));
    }
  }
  return folder;
}

}  // namespace kelvarn_launcher::app

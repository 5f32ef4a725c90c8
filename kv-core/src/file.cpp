/*
 * Reads and writes whole files through POSIX calls and turns each failure into the system's
 * message for errno. read collects a file in 16 KiB chunks, and read_text adds a UTF-8 check.
 * write_new creates a uniquely named file and write creates or truncates a path; both send their
 * bytes through write_all.
 */
#include "kv_core/file.hpp"

#include "kv_core/unicode.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kv_core::file {

Result<std::string> read(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::system_category().message(errno));
  // Closes the descriptor on every return from the read loop.
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};

  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    // A read of zero bytes means end of file, so an empty file gives an empty string.
    if (count == 0) return bytes;
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(std::system_category().message(errno));
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

Result<std::string> read_text(const std::filesystem::path& path) {
  auto text = read(path);
  // Only bytes that were read are checked; a failed read passes through with its own message.
  if (text && !unicode::is_valid(*text)) return fail("the file is not UTF-8 text");
  return text;
}

Result<std::filesystem::path> write_new(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view suffix, std::string_view bytes, mode_t mode, Sync sync) {
  // mkostemps replaces the six X's with unique characters and keeps the suffix after them: prefix
  // "save" and suffix ".tmp" give folder/saveXXXXXX.tmp.
  std::string path = (folder / prefix).string() + "XXXXXX" + std::string(suffix);
  const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return fail(std::system_category().message(errno));
  auto failure = [] { return fail(std::system_category().message(errno)); };
  Status written = ::fchmod(fd, mode) == 0 ? write_all(fd, bytes) : failure();
  if (written && sync == Sync::to_disk && ::fsync(fd) != 0) written = failure();
  // A failed close is reported only if nothing failed earlier, so the first error is kept.
  if (::close(fd) != 0 && written) written = failure();
  // On any failure the partly written file is removed, so a path is returned only for a complete
  // file.
  if (!written) {
    ::unlink(path.c_str());
    return fail(std::move(written).error());
  }
  return std::filesystem::path(std::move(path));
}

Status write(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::system_category().message(errno));
  Status written = write_all(fd, bytes);
  if (::close(fd) != 0 && written) written = fail(std::system_category().message(errno));
  return written;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail(std::system_category().message(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace kv_core::file

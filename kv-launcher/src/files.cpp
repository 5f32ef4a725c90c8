/*
 * Holds the launcher's POSIX file helpers: a replace done as a temporary sibling plus one rename,
 * an exclusive flock taken by polling, and a folder made with mode 0700.
 */
#include "files.hpp"

#include "kv_core/file.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

namespace kelvarn_launcher {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

}  // namespace

kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                             kv_core::file::Sync sync) {
  // The temporary is made in the same folder as the target, because rename only moves a file
  // within one file system.
  auto temporary =
      kv_core::file::write_new(path.parent_path(), fmt::format(".{}.", path.filename().string()), "", bytes, mode, sync);
  if (!temporary) return kv_core::fail(std::move(temporary).error());
  if (::rename(temporary->c_str(), path.c_str()) != 0) {
    // errno is saved first because the unlink below may overwrite it.
    const int error = errno;
    ::unlink(temporary->c_str());
    return kv_core::fail(system_text(error));
  }
  return {};
}

kv_core::Result<FileLock> FileLock::take(const std::filesystem::path& path,
                                         const std::function<bool()>& keep_waiting) {
  // O_NOFOLLOW refuses a link at the lock path, and O_CLOEXEC keeps programs started later from
  // inheriting the descriptor and holding the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return kv_core::fail(system_text(errno));
  // Made before the loop so that every early return closes the descriptor.
  FileLock lock(fd);
  // LOCK_NB lets keep_waiting be asked every 50 ms; EINTR just retries.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return kv_core::fail(system_text(errno));
    if (!keep_waiting()) return kv_core::fail(std::string("stopped"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return lock;
}

// The moved-from object gets -1 so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Closing the only descriptor of the opened file lets the lock go.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

kv_core::Status make_private_folder(const std::filesystem::path& folder) {
  if (folder.empty()) return {};  // the working folder
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return kv_core::fail(error.message());
  // EEXIST passes, so an existing folder keeps whatever mode it has.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return kv_core::fail(system_text(errno));
  return {};
}

}  // namespace kelvarn_launcher

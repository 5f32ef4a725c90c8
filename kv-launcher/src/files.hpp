#pragma once

// Writing the launcher's state files and folders. Errors are
// the system's own texts.

#include "kv_core/file.hpp"
#include "kv_core/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvarn_launcher {

// Puts `bytes` at `path` with the permission bits `mode`. The bytes go to a
// new file beside it first (created exclusively, so never through a planted
// link), which then replaces the old file in one rename: a failure leaves
// the old file as it was, and a link at `path` is replaced, not followed.
kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                             kv_core::file::Sync sync);

// Creates the folder, owner-only when it is new, and its missing parents.
kv_core::Status make_private_folder(const std::filesystem::path& folder);

// An advisory lock (flock) on a lock file, held until the object goes or
// the process ends, however it ends. Every taker waits for the holder: one
// in another process as well as one in this one.
class FileLock {
 public:
  // Takes the lock on the file at `path` (made when missing), asking
  // `keep_waiting` now and then while another holds it; false gives up
  // with the error "stopped". Otherwise the error is the system's text.
  static kv_core::Result<FileLock> take(const std::filesystem::path& path, const std::function<bool()>& keep_waiting);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace kelvarn_launcher

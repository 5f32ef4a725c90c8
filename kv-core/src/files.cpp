/*
 * Writes every byte to a descriptor, retrying interrupted writes and continuing after short ones,
 * and returns the system's errno message on any other failure.
 */
#include "kv_core/files.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kv_core::files {

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail(std::system_category().message(errno));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace kv_core::files

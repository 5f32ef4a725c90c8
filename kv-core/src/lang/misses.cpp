#include "lang/misses.hpp"

#include "kv_core/lang.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kv_core::lang {

std::unique_ptr<MissesLog> MissesLog::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<MissesLog>(new MissesLog(fd));
}

MissesLog::~MissesLog() { ::close(fd_); }

void MissesLog::record(std::string_view text) {
  const bool has_letter =
      std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  if (!has_letter) return;
  std::lock_guard lock(mutex_);
  if (!written_.emplace(text).second) return;
  const std::string line = quote(text) + '\n';
  // One write per line keeps lines whole; a failed write is dropped.
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t count = ::write(fd_, line.data() + done, line.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

MissesLog* misses_log() {
  // Made on first use and kept to the end of the process.
  static MissesLog* const log = [] {
    const char* path = std::getenv("ULVER_LANG_MISSES");
    return path ? MissesLog::open(path).release() : nullptr;
  }();
  return log;
}

}  // namespace kv_core::lang

#include "files.hpp"

#include "kv_core/file.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kelvarn_launcher {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

// The last system call's failure.
kv_core::Failure<std::string> failure() { return kv_core::fail(system_text(errno)); }

}  // namespace

kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  std::string temporary = (path.parent_path() / fmt::format(".{}.XXXXXX", path.filename().string())).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return kv_core::fail(system_text(errno));

  kv_core::Status written = ::fchmod(fd, mode) == 0 ? kv_core::file::write_all(fd, bytes) : failure();
  if (written && ::fsync(fd) != 0) written = failure();
  if (::close(fd) != 0 && written) written = failure();
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = failure();
  if (!written) ::unlink(temporary.c_str());
  return written;
}

kv_core::Status make_private_folder(const std::filesystem::path& folder) {
  if (folder.empty()) return {};  // the working folder
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return kv_core::fail(error.message());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return kv_core::fail(system_text(errno));
  return {};
}

}  // namespace kelvarn_launcher

#include "files.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kelvarn_launcher {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

}  // namespace

kv_core::Result<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kv_core::fail(system_text(errno));
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return kv_core::fail(system_text(errno));
  return bytes;
}

kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  std::string temporary = (path.parent_path() / fmt::format(".{}.XXXXXX", path.filename().string())).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return kv_core::fail(system_text(errno));

  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  while (error == 0 && !bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0)
      bytes.remove_prefix(static_cast<std::size_t>(written));
    else if (errno != EINTR)
      error = errno;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(temporary.c_str());
  return kv_core::fail(system_text(error));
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

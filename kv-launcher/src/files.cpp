#include "files.hpp"

#include "kv_core/file.hpp"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace kelvarn_launcher {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

}  // namespace

kv_core::Status replace_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  auto temporary =
      kv_core::file::write_new(path.parent_path(), fmt::format(".{}.", path.filename().string()), "", bytes, mode);
  if (!temporary) return kv_core::fail(std::move(temporary).error());
  if (::rename(temporary->c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary->c_str());
    return kv_core::fail(system_text(error));
  }
  return {};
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

/*
 * File and path helpers for tests. Failed reads and writes are reported as non-fatal test
 * failures, and the function then returns normally. The paths they give are built at run time from
 * a build-time source-root macro and the running program's location.
 */
#include "kv_test/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kv_test {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so both a failed open and a failed write are reported.
  if (!out) ADD_FAILURE() << "could not write " << path;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "could not read " << path;
  // From a stream that failed to open this yields an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads never throw: a missing folder sets the error and the loop never runs,
  // giving no names. An error partway through ends the loop and keeps the names read so far.
  for (std::filesystem::directory_iterator entries(folder, error);
       !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
    names.push_back(entries->path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path source_path(std::string_view relative) {
  return std::filesystem::path(KV_SOURCE_DIR) / relative;
}

std::filesystem::path beside_test_program(std::string_view name) {
  // On Linux, /proc/self/exe is a link to the running program's file.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

}  // namespace kv_test

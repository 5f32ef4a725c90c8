#pragma once

// For targets whose reader takes files on disk: a folder of the process's
// own, removed at exit, in memory (/dev/shm) where the system has it, which
// runs such targets several times faster. Each input is written over the one
// before, so no iteration sees what an earlier one left.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace kv_fuzz {

inline const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string name = (base / "kv-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch(), ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

// Writes the input as the whole file `relative` inside the scratch folder.
inline std::filesystem::path put(const std::filesystem::path& relative, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = scratch() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  return path;
}

}  // namespace kv_fuzz

#pragma once

// For targets whose reader takes files on disk: a folder of the target's own,
// in memory (/dev/shm) where the system has it, which runs such targets
// several times faster. fuzz/run.sh names one in KV_FUZZ_SCRATCH and removes
// it afterwards, since libFuzzer ends without running exit handlers; run by
// hand, a target uses /dev/shm/kv-fuzz-<program> and leaves it for its next
// run. Each input is written over the one before, so no iteration sees what
// an earlier one left.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace kv_fuzz {

inline const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = []() -> std::filesystem::path {
    if (const char* given = std::getenv("KV_FUZZ_SCRATCH")) return given;
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    return base / (std::string("kv-fuzz-") + program_invocation_short_name);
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

#pragma once

// The misses log: texts that found no translation, one quoted line each, for
// translators. Opened once per run from ULVER_LANG_MISSES.

#include "kv_core/string_map.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kv_core::lang {

class MissesLog {
 public:
  // Appends to `path`, making it when missing; none when it cannot be opened.
  static std::unique_ptr<MissesLog> open(const std::filesystem::path& path);
  ~MissesLog();
  MissesLog(const MissesLog&) = delete;
  MissesLog& operator=(const MissesLog&) = delete;

  // Writes a text with an ASCII letter in it, the first time it is seen.
  void record(std::string_view text);

 private:
  explicit MissesLog(int fd) : fd_(fd) {}

  std::mutex mutex_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> written_;
  int fd_;
};

// The log of this run, or null when ULVER_LANG_MISSES names none.
MissesLog* misses_log();

}  // namespace kv_core::lang

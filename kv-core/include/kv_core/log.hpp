#pragma once

// The logging facade. Each module logs under its own target name, and every
// line shows that target:
//
//   constexpr kv_core::log::Logger logger{"kelvarn_launcher::net"};
//   logger.warn("could not open {}: {}", url, reason);
//
// Never pass a password or a token to a logger.

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::log {

enum class Level { debug, info, warn, error };

// Writes one finished line for a target; the formatting helpers of Logger end here.
void write(std::string_view target, Level level, std::string_view message);

class Logger {
 public:
  constexpr explicit Logger(std::string_view target) : target_(target) {}

  std::string_view target() const { return target_; }

  template <class... Args>
  void debug(fmt::format_string<Args...> format, Args&&... args) const {
    emit(Level::debug, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) const {
    emit(Level::info, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void warn(fmt::format_string<Args...> format, Args&&... args) const {
    emit(Level::warn, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) const {
    emit(Level::error, format, std::forward<Args>(args)...);
  }

 private:
  template <class... Args>
  void emit(Level level, fmt::format_string<Args...> format, Args&&... args) const {
    write(target_, level, fmt::format(format, std::forward<Args>(args)...));
  }

  std::string_view target_;
};

struct Record {
  std::string target;
  Level level;
  std::string message;

  bool operator==(const Record&) const = default;
};

// Keeps a copy of every line written while it lives, for tests that check
// what was logged. Captures nest; each sees the lines of its own lifetime.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Record> records() const;
  std::vector<std::string> messages(std::string_view target) const;

 private:
  std::size_t first_;
};

}  // namespace kv_core::log

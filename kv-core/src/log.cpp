/*
 * Routes every message to a logger kept per target, all sharing one stderr colour sink, with one
 * mutex guarding all shared state. While at least one Capture is alive, write also appends each
 * message as a Record to a shared list. Each Capture remembers how long that list was when it was
 * made, and its records() returns only what came after. The list is cleared only when a Capture
 * starts while no other is alive, so overlapping captures see one growing list.
 */
#include "kv_core/log.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <map>
#include <memory>
#include <mutex>

namespace kv_core::log {
namespace {

// Loggers and captured lines live until the process ends and are never
// destroyed: a job thread may still log while static destructors run at exit.
struct State {
  std::mutex mutex;
  // One sink is shared by every logger, so lines from all targets reach stderr in the order they
  // were written.
  std::shared_ptr<spdlog::sinks::sink> sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  // The number of live Capture objects; write records messages only while this is above zero.
  int captures = 0;
  std::vector<Record> captured;
};

State& state() {
  static State* const instance = new State;
  return *instance;
}

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::debug: return spdlog::level::debug;
    case Level::info: return spdlog::level::info;
    case Level::warn: return spdlog::level::warn;
    case Level::error: return spdlog::level::err;
  }
  // Reached only for a value outside the four enumerators, which is then logged as an error.
  return spdlog::level::err;
}

// The caller must hold s.mutex. Each logger is made on the first message for its target and is set
// to info, so that logger prints no debug messages.
spdlog::logger& logger_for(State& s, std::string_view target) {
  auto found = s.loggers.find(target);
  if (found == s.loggers.end()) {
    auto logger = std::make_shared<spdlog::logger>(std::string(target), s.sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e %^%l%$ %n] %v");
    logger->set_level(spdlog::level::info);
    found = s.loggers.emplace(std::string(target), std::move(logger)).first;
  }
  return *found->second;
}

}  // namespace

void write(std::string_view target, Level level, std::string_view message) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Messages are captured before the logger's level filter, so debug messages that stderr never
  // shows still reach captures.
  if (s.captures > 0) s.captured.push_back({std::string(target), level, std::string(message)});
  logger_for(s, target).log(to_spdlog(level), message);
}

Capture::Capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Only a capture made while none is alive clears the list. For example, if capture A is alive
  // and three lines are then logged, a capture B made next gets first_ = 3 and sees only later
  // lines.
  if (s.captures++ == 0) s.captured.clear();
  first_ = s.captured.size();
}

Capture::~Capture() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Nothing is cleared here; old records remain until the next capture starts with none alive.
  --s.captures;
}

std::vector<Record> Capture::records() const {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return {s.captured.begin() + static_cast<std::ptrdiff_t>(first_), s.captured.end()};
}

std::vector<std::string> Capture::messages(std::string_view target) const {
  std::vector<std::string> out;
  // records() returns a copy, so moving messages out of it leaves the shared list untouched.
  for (Record& record : records())
    if (record.target == target) out.push_back(std::move(record.message));
  return out;
}

}  // namespace kv_core::log

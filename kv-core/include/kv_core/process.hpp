#pragma once

// Running other programs: `run` waits for a program and collects what it
// writes; `Child` starts one that goes on by itself (the game, a browser).

#include "kv_core/result.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::process {

struct Command {
  std::string program;  // a path, or a name looked up in PATH
  std::vector<std::string> args;
  std::filesystem::path cwd;  // empty: the current folder
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the inherited environment
};

struct ExitStatus {
  int code = 0;    // the exit code when the program exited
  int signal = 0;  // the signal that ended it, 0 when it exited

  bool success() const { return signal == 0 && code == 0; }
  bool operator==(const ExitStatus&) const = default;
};

// Why `run` ended the program before it finished on its own.
enum class Stop { none, timeout, cancelled, output_limit };

struct RunOptions {
  // Written to standard input, which is then closed; none gives the null device.
  std::optional<std::string_view> input;
  std::optional<std::chrono::milliseconds> timeout;
  // How often keep_going is asked; false kills the program.
  std::chrono::milliseconds tick{100};
  std::function<bool()> keep_going;
  // Standard output past this many bytes kills the program.
  std::size_t output_limit = std::numeric_limits<std::size_t>::max();
  // No file the program writes can grow past this many bytes: the write
  // that would stops short, and the program gets SIGXFSZ.
  std::optional<std::uint64_t> file_size_limit;
};

struct Output {
  ExitStatus status;
  std::string out;
  std::string err;
  Stop stopped = Stop::none;
  // The system's text when the input could not all be written: the program
  // closed its standard input, or ended, before taking it.
  std::optional<std::string> input_error;
};

// Runs a program to its end, reading both output streams as they come. The
// program works for us only: it is killed when we die, even by SIGKILL. The
// error is the system's text for a program that could not be started.
Result<Output> run(const Command& command, const RunOptions& options = {});

// A started program that is not read by us: standard input is the null
// device, its output goes where ours goes. Dropping the handle leaves the
// program running, and it outlives us.
class Child {
 public:
  static Result<Child> spawn(const Command& command);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  int pid() const { return pid_; }
  // The exit status once the program has ended, without waiting.
  std::optional<ExitStatus> try_wait();
  ExitStatus wait();
  void kill();

 private:
  explicit Child(int pid) : pid_(pid) {}

  int pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace kv_core::process

#include "kv_core/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

extern char** environ;

namespace kv_core::process {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_text(int error) { return std::system_category().message(error); }

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(system_text(errno));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

void set_nonblocking(const Fd& fd) { ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK); }

// The environment of the child: ours, with the command's variables set over it.
std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : command.env) replaced = replaced || key == name;
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [key, value] : command.env) env.push_back(key + "=" + value);
  return env;
}

// What each of the child's standard streams becomes: a descriptor of ours
// (the child's end of a pipe), the null device (-1), or ours inherited (-2).
constexpr int null_device = -1;
constexpr int inherit = -2;

Result<int> spawn(const Command& command, std::array<int, 3> streams) {
  // Writing to a pipe whose reader has gone must give EPIPE, not kill us.
  static std::once_flag ignore_sigpipe;
  std::call_once(ignore_sigpipe, [] { ::signal(SIGPIPE, SIG_IGN); });

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int target = 0; target < 3; ++target) {
    const int source = streams[static_cast<std::size_t>(target)];
    if (source == null_device)
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    else if (source != inherit)
      posix_spawn_file_actions_adddup2(&actions, source, target);
  }
  // Nothing of ours but the three streams reaches the child, even descriptors
  // some library opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!command.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments;
  arguments.reserve(command.args.size() + 1);
  arguments.push_back(command.program);
  arguments.insert(arguments.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = child_environment(command);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, command.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(system_text(error));
  return static_cast<int>(pid);
}

ExitStatus exit_status(int wait_status) {
  if (WIFSIGNALED(wait_status)) return {0, WTERMSIG(wait_status)};
  return {WEXITSTATUS(wait_status), 0};
}

std::optional<ExitStatus> reap(int pid, bool block) {
  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &wait_status, block ? 0 : WNOHANG);
    if (done == pid) return exit_status(wait_status);
    if (done < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

// Reads what is there; false once the stream has ended.
bool read_some(Fd& fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return true;
    fd.reset();
    return false;
  }
}

}  // namespace

Result<Output> run(const Command& command, const RunOptions& options) {
  auto out_pipe = make_pipe();
  if (!out_pipe) return fail(out_pipe.error());
  auto err_pipe = make_pipe();
  if (!err_pipe) return fail(err_pipe.error());
  std::optional<Pipe> in_pipe;
  if (options.input) {
    auto made = make_pipe();
    if (!made) return fail(made.error());
    in_pipe = std::move(*made);
  }

  const int in_stream = in_pipe ? in_pipe->read.get() : null_device;
  auto pid = spawn(command, {in_stream, out_pipe->write.get(), err_pipe->write.get()});
  if (!pid) return fail(pid.error());

  Fd out = std::move(out_pipe->read);
  Fd err = std::move(err_pipe->read);
  out_pipe->write.reset();
  err_pipe->write.reset();
  Fd in;
  std::string_view input;
  if (in_pipe) {
    in = std::move(in_pipe->write);
    in_pipe->read.reset();
    input = *options.input;
    set_nonblocking(in);
    if (input.empty()) in.reset();
  }
  set_nonblocking(out);
  set_nonblocking(err);
  // Wakes the poll below when the child ends, even while a grandchild still
  // holds its output pipes open.
  Fd exited(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));

  Output result;
  const auto start = Clock::now();
  auto next_tick = start + options.tick;
  auto stop = [&](Stop why) {
    result.stopped = why;
    ::kill(*pid, SIGKILL);
  };

  std::optional<ExitStatus> status;
  while (!status) {
    std::array<pollfd, 4> fds{};
    nfds_t count = 0;
    auto watch = [&](const Fd& fd, short events) {
      if (fd) fds[count++] = {fd.get(), events, 0};
    };
    watch(in, POLLOUT);
    watch(out, POLLIN);
    watch(err, POLLIN);
    watch(exited, POLLIN);

    auto wake = next_tick;
    if (options.timeout) wake = std::min(wake, start + *options.timeout);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
    ::poll(fds.data(), count, static_cast<int>(std::max<long>(0, wait) + 1));

    if (in) {
      const ssize_t written = ::write(in.get(), input.data(), input.size());
      if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
      if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) in.reset();
    }
    if (out) read_some(out, result.out);
    if (err) read_some(err, result.err);
    if (result.stopped == Stop::none && result.out.size() > options.output_limit) stop(Stop::output_limit);

    status = reap(*pid, false);
    if (status || result.stopped != Stop::none) break;

    const auto now = Clock::now();
    if (options.timeout && now >= start + *options.timeout) {
      stop(Stop::timeout);
    } else if (now >= next_tick) {
      next_tick = now + options.tick;
      if (options.keep_going && !options.keep_going()) stop(Stop::cancelled);
    }
  }
  if (!status) status = reap(*pid, true);
  // The child has ended: take what is left in the pipes, without waiting for
  // a grandchild that may hold them open.
  if (out) read_some(out, result.out);
  if (err) read_some(err, result.err);
  if (result.out.size() > options.output_limit) {
    // The last bytes may have come after the child ended: still too many.
    result.out.resize(options.output_limit);
    if (result.stopped == Stop::none) result.stopped = Stop::output_limit;
  }
  result.status = status.value_or(ExitStatus{0, SIGKILL});
  return result;
}

Result<Child> Child::spawn(const Command& command) {
  auto pid = process::spawn(command, {null_device, inherit, inherit});
  if (!pid) return fail(pid.error());
  return Child(*pid);
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)) {}

Child& Child::operator=(Child&& other) noexcept {
  pid_ = std::exchange(other.pid_, -1);
  status_ = std::exchange(other.status_, std::nullopt);
  return *this;
}

Child::~Child() = default;

std::optional<ExitStatus> Child::try_wait() {
  if (!status_ && pid_ > 0) status_ = reap(pid_, false);
  return status_;
}

ExitStatus Child::wait() {
  if (!status_ && pid_ > 0) status_ = reap(pid_, true);
  return status_.value_or(ExitStatus{});
}

void Child::kill() {
  // Only while not yet reaped: until then the pid cannot belong to another process.
  if (!status_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace kv_core::process

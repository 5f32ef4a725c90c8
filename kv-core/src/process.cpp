#include "kv_core/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <array>
#include <cerrno>
#include <cstdlib>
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

// How a child is set up between fork and exec.
struct Launch {
  std::array<int, 3> streams{null_device, inherit, inherit};
  std::optional<std::uint64_t> file_size_limit;
  // Our process id when the program works for us only and dies with us.
  std::optional<pid_t> tied_to;
};

// The places the program may be, tried in order: the program itself when it
// names a path, else each folder of our PATH.
std::vector<std::string> candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/bin:/usr/bin";
  std::vector<std::string> found;
  for (;;) {
    const auto colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    found.push_back(fmt::format("{}/{}", folder.empty() ? "." : folder, program));
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return found;
}

// Tells the parent, through `report`, why the child could not start, and ends it.
[[noreturn]] void give_up(int report) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

// In the child, between fork and exec: only calls that are safe in a copy of
// a process with other threads, nothing that allocates. Reports a failure
// through `report` and ends.
[[noreturn]] void become(const Command& command, const Launch& launch, const std::vector<std::string>& programs,
                         char* const* argv, char* const* envp, int report) {
  // A handler of ours must not run in the child; SIGPIPE, ignored by us, is
  // the program's default again.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if (signal == SIGPIPE || (current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL))
      ::sigaction(signal, &plain, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // Our ends of the pipes are above 2, so placing one stream cannot
  // overwrite the source of another.
  std::array<int, 3> sources = launch.streams;
  for (int& source : sources) {
    if (source >= 0 && source < 3 && (source = ::fcntl(source, F_DUPFD_CLOEXEC, 3)) < 0) give_up(report);
  }
  for (int target = 0; target < 3; ++target) {
    const int source = sources[static_cast<std::size_t>(target)];
    if (source == null_device) {
      const int null = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
      if (null < 0 || ::dup2(null, target) < 0) give_up(report);
      ::close(null);
    } else if (source != inherit && ::dup2(source, target) < 0) {
      give_up(report);
    }
  }
  // Nothing of ours but the three streams reaches the program, even
  // descriptors some library opened without close-on-exec.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (!command.cwd.empty() && ::chdir(command.cwd.c_str()) != 0) give_up(report);
  if (launch.tied_to) {
    // Killed when the thread that started it ends, which in `run` is only
    // once the program has ended, or when we die, even by SIGKILL.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) give_up(report);
    // We may have died before that took hold.
    if (::getppid() != *launch.tied_to) ::_exit(127);
  }
  if (launch.file_size_limit) {
    const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) give_up(report);
  }

  // As execvp does: a folder without the program, or one we may not search, is passed over.
  int refused = 0;
  for (const std::string& program : programs) {
    ::execve(program.c_str(), argv, envp);
    if (errno == EACCES) refused = EACCES;
    if (errno != EACCES && errno != ENOENT && errno != ENOTDIR) break;
  }
  if (refused != 0 && (errno == ENOENT || errno == ENOTDIR)) errno = refused;
  give_up(report);
}

Result<int> spawn(const Command& command, const Launch& launch) {
  // Writing to a pipe whose reader has gone must give EPIPE, not kill us.
  static std::once_flag ignore_sigpipe;
  std::call_once(ignore_sigpipe, [] { ::signal(SIGPIPE, SIG_IGN); });

  // Everything the child needs is made here: it may not allocate.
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
  const std::vector<std::string> programs = candidates(command.program);

  // The child writes why it could not start here; exec closes it.
  auto report = make_pipe();
  if (!report) return fail(report.error());

  // No signal of ours may reach a handler in the child before it has reset them.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid = ::fork();
  if (pid == 0) become(command, launch, programs, argv.data(), envp.data(), report->write.get());
  const int fork_error = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) return fail(system_text(fork_error));

  report->write.reset();
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report->read.get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got == sizeof error) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return fail(system_text(error));
  }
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

  Launch launch;
  launch.streams = {in_pipe ? in_pipe->read.get() : null_device, out_pipe->write.get(), err_pipe->write.get()};
  launch.file_size_limit = options.file_size_limit;
  launch.tied_to = ::getpid();
  auto pid = spawn(command, launch);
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
  // Writes what the pipe takes of the input; closes it once all is written
  // or the write fails, which is kept.
  auto give_input = [&] {
    const ssize_t written = ::write(in.get(), input.data(), input.size());
    if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
      result.input_error = system_text(errno);
      in.reset();
    } else if (input.empty()) {
      in.reset();
    }
  };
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

    if (in) give_input();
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
  // A program that ended on its own before taking all of its input: the
  // write fails now, unless a program it started still holds the pipe.
  if (in && result.stopped == Stop::none) give_input();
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
  auto pid = process::spawn(command, Launch{});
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

/*
 * Tests the process runner, which starts a program, feeds its standard input and collects its
 * standard output and error while it runs. A run can stop on a timeout, on a keep-going callback,
 * or on an output limit, and each reason is recorded in `stopped`. A failure to deliver input is
 * reported in `input_error` rather than failing the run. Child covers a single spawned program:
 * polling with try_wait, blocking with wait, and kill. A program that cannot start, or a missing
 * working folder, makes the run an error carrying the system's message.
 */
#include "kv_core/process.hpp"

#include "kv_test/temp_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace {

using namespace std::chrono_literals;
using kv_core::process::Child;
using kv_core::process::Command;
using kv_core::process::ExitStatus;
using kv_core::process::RunOptions;
using kv_core::process::Stop;
using kv_core::process::run;

// The last two braces leave the working folder and environment empty.
Command shell(std::string script) { return {"sh", {"-c", std::move(script)}, {}, {}}; }

TEST(Run, ReportsExitCodeAndSignal) {
  auto exited = run(shell("exit 3"));
  ASSERT_TRUE(exited) << exited.error();
  // ExitStatus holds the exit code and then the signal, so a plain exit 3 is {3, 0}.
  EXPECT_EQ(exited->status, (ExitStatus{3, 0}));
  EXPECT_FALSE(exited->status.success());

  // $$ is the shell's own pid, so the shell ends by SIGTERM: code 0, signal SIGTERM.
  auto killed = run(shell("kill -TERM $$"));
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->status, (ExitStatus{0, SIGTERM}));
}

TEST(Run, ReadsBothStreamsPastAPipeBuffer) {
  // Each stream holds far more than a pipe does; reading one before the other would hang.
  auto output = run(shell("head -c 3000000 /dev/zero >&2; head -c 2000000 /dev/zero; echo tail >&2"));
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->status.success());
  EXPECT_EQ(output->out.size(), 2000000u);
  // 3,000,000 zero bytes plus "tail\n" (5 bytes) gives 3,000,005.
  EXPECT_EQ(output->err.size(), 3000005u);
}

TEST(Run, DeliversStandardInputWhileReading) {
  std::string input(4000000, 'x');
  input += "\n\"quoted\" \\ end";
  RunOptions options;
  options.input = input;
  auto output = run({"cat", {}, {}, {}}, options);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, input);
  // Input that is written in full leaves input_error empty.
  EXPECT_EQ(output->input_error, std::nullopt);
}

TEST(Run, InputTheProgramDoesNotTakeIsAWriteError) {
  // More than a pipe holds, so that it cannot all be written before the program reads.
  const std::string input(1 << 20, 'x');
  RunOptions options;
  options.input = input;
  // One script closes its standard input and stays alive for a moment; the other exits at once.
  // Either way the write fails with EPIPE, yet the run itself still succeeds.
  for (const char* script : {"exec 0<&-; sleep 0.1", "exit 0"}) {
    auto output = run(shell(script), options);
    ASSERT_TRUE(output) << script;
    EXPECT_TRUE(output->status.success()) << script;
    EXPECT_EQ(output->input_error, std::system_category().message(EPIPE)) << script;
  }
}

TEST(Run, WithoutInputStandardInputIsEmpty) {
  auto output = run({"cat", {}, {}, {}});
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->status.success());
  EXPECT_EQ(output->out, "");
}

TEST(Run, TimeoutKillsTheProgram) {
  RunOptions options;
  options.timeout = 200ms;
  const auto start = std::chrono::steady_clock::now();
  auto output = run({"sleep", {"30"}, {}, {}}, options);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stopped, Stop::timeout);
  EXPECT_EQ(output->status.signal, SIGKILL);
  // The 10 s bound shows the run returned soon after the kill, not after the 30 s sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(Run, KeepGoingIsAskedEveryTickAndCancels) {
  std::atomic<int> asked = 0;
  RunOptions options;
  options.tick = 20ms;
  // Calls 1 and 2 return true and call 3 returns false; a count of exactly 3 shows no call happens
  // after cancelling.
  options.keep_going = [&] { return ++asked < 3; };
  auto output = run({"sleep", {"30"}, {}, {}}, options);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stopped, Stop::cancelled);
  EXPECT_EQ(asked, 3);
}

TEST(Run, OutputLimitStopsTheProgram) {
  RunOptions options;
  options.output_limit = 1000;
  auto output = run({"yes", {}, {}, {}}, options);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->stopped, Stop::output_limit);
  // `yes` never stops on its own; the output is cut at exactly the limit.
  EXPECT_EQ(output->out.size(), 1000u);
}

TEST(Run, ReturnsWhenTheChildEndsThoughAGrandchildHoldsItsOutput) {
  const auto start = std::chrono::steady_clock::now();
  // The background sleep inherits the output pipe and keeps it open, so the run must return when
  // the shell exits rather than waiting for end of output.
  auto output = run(shell("sleep 20 & echo done"));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, "done\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(Run, SetsEnvironmentAndWorkingFolder) {
  kv_test::TempDir dir;
  Command command = shell("printf '%s|%s|%s' \"$KV_ONE\" \"$HOME\" \"$(pwd)\"");
  command.cwd = dir.path();
  // HOME is replaced rather than inherited, so entries in env override the parent's variables.
  command.env = {{"KV_ONE", "first"}, {"HOME", "/elsewhere"}};
  auto output = run(command);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->out, "first|/elsewhere|" + dir.path().string());
}

TEST(Run, NoDescriptorOfOursLeaksIntoTheChild) {
  // A descriptor opened without close-on-exec, as a careless library might.
  const int leaked = ::dup2(::open("/dev/null", O_RDONLY), 97);
  ASSERT_EQ(leaked, 97);
  auto output = run(shell("ls /proc/$$/fd"));
  ::close(leaked);
  ASSERT_TRUE(output);
  std::istringstream listed(output->out);
  for (std::string fd; listed >> fd;) EXPECT_NE(fd, "97");
}

TEST(Run, FileSizeLimitStopsAWriterAtTheLimit) {
  kv_test::TempDir dir;
  RunOptions options;
  options.file_size_limit = 5000;
  auto output = run(shell("head -c 1000000 /dev/zero > " + (dir / "grown").string()), options);
  ASSERT_TRUE(output);
  EXPECT_FALSE(output->status.success());
  // The writer is stopped and fails, and the file ends at exactly 5000 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir / "grown"), 5000u);
}

TEST(Run, AProgramThatCannotStartIsAnError) {
  auto output = run({"/nonexistent/program", {}, {}, {}});
  ASSERT_FALSE(output);
  // A missing program and a missing working folder both give the ENOENT message.
  EXPECT_EQ(output.error(), "No such file or directory");
  kv_test::TempDir dir;
  Command elsewhere{"true", {}, dir / "missing", {}};
  auto nowhere = run(elsewhere);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), "No such file or directory");
}

TEST(Child, WaitsForItsOwnProgram) {
  auto child = Child::spawn(shell("sleep 0.2; exit 4"));
  ASSERT_TRUE(child) << child.error();
  // While the 0.2 s sleep runs, try_wait returns nothing. After wait, try_wait still returns the
  // same status, so the status is kept.
  EXPECT_FALSE(child->try_wait());
  EXPECT_EQ(child->wait(), (ExitStatus{4, 0}));
  EXPECT_EQ(child->try_wait(), (ExitStatus{4, 0}));
}

TEST(Child, KillEndsIt) {
  auto child = Child::spawn({"sleep", {"30"}, {}, {}});
  ASSERT_TRUE(child);
  child->kill();
  EXPECT_EQ(child->wait().signal, SIGKILL);
}

}  // namespace

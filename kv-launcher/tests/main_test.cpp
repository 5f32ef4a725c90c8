/*
 * Runs the launcher program as a child process once for each parameterised command line and
 * compares its exit code, standard output and standard error exactly. Invocation holds one case,
 * and the suite feeds three cases through a single test. The server address variable is set in the
 * child's environment to show that the version line ignores it.
 */
#include "kv_core/process.hpp"
#include "launcher_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line together with the exit code and the exact text expected on each output stream.
struct Invocation {
  std::vector<std::string> args;
  int code;
  std::string out;
  std::string err;
  // Names a failing case in gtest output by its arguments, each followed by a space.
  friend void PrintTo(const Invocation& c, std::ostream* os) {
    for (const std::string& arg : c.args) *os << arg << ' ';
  }
};

class CommandLine : public testing::TestWithParam<Invocation> {};

TEST_P(CommandLine, ChoosesTheRunByTheFirstArgument) {
  const Invocation& c = GetParam();
  // The version line names the built-in address whatever the environment says.
  auto output = kv_core::process::run(
      {kelvarn_launcher::launcher_program(), c.args, {}, {{"KELVARN_SERVER_URL", "https://elsewhere.example"}}});
  // The run can fail apart from the child's exit status; the error is printed and the remaining
  // checks are skipped.
  ASSERT_TRUE(output) << output.error();
  EXPECT_EQ(output->status.code, c.code);
  EXPECT_EQ(output->out, c.out);
  EXPECT_EQ(output->err, c.err);
}

// Compared byte for byte, trailing newline included.
const std::string version_line = "kelvarn-launcher 1.2.0 (https://account.kelvarn.invalid)\n";

// The second case shows that only the first argument decides, since --self-test after --version is
// not acted on; alone, --self-test fails with code 1 and a message on standard error.
INSTANTIATE_TEST_SUITE_P(Launcher, CommandLine,
                         testing::Values(Invocation{{"--version"}, 0, version_line, ""},
                                         Invocation{{"--version", "--self-test"}, 0, version_line, ""},
                                         Invocation{{"--self-test"}, 1, "", "--self-test needs a folder for its pictures\n"}));

}  // namespace

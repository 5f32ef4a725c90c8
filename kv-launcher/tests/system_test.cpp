/*
 * Checks the launcher's system layer against real processes. start_game is run with small shell
 * scripts that record how they were started. open_url is checked with a BROWSER script. paste
 * reads the X clipboard through xclip on a private Xvfb display. The working folder, environment
 * and X server are each set up by a scoped helper and restored or stopped when it goes out of
 * scope. Output from the child processes is read back by polling files until a full line appears.
 */
#include "kelvarn_launcher/system.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

namespace kelvarn_launcher::system {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for a file that another process writes, for up to ten seconds.
std::string wait_for_line(const fs::path& path) {
  // 1000 rounds of 10 ms each.
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(path)) {
      const std::string text = kv_test::read_file(path);
      // Only a text ending in a newline counts, so a file caught half-written is read again later.
      if (text.ends_with('\n')) return text;
    }
    std::this_thread::sleep_for(10ms);
  }
  // A non-fatal failure: the caller gets "" and goes on.
  ADD_FAILURE() << "nothing was written to " << path;
  return "";
}

void write_program(const fs::path& path, std::string_view script) {
  kv_test::write_file(path, script);
  // The execute bits let the script be run directly; its #! line picks /bin/sh.
  fs::permissions(path, fs::perms(0755));
}

// Changes the working folder for one test.
class WorkingFolder {
 public:
  // The old folder is saved before the process-wide change and restored by the destructor.
  explicit WorkingFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(StartGame, RunsTheProgramInTheAbsoluteDataFolderWithThePlayersName) {
  kv_test::TempDir temp;
  // The script records $0, its working folder, KELVARN_USERNAME, and whether a line could be read
  // from its standard input.
  write_program(temp / "data/game/1.2.0-ab/kelvarn",
                "#!/bin/sh\n"
                "if read line; then input=open; else input=closed; fi\n"
                "printf '%s\\n%s\\n%s\\n%s\\n' \"$0\" \"$(pwd)\" \"$KELVARN_USERNAME\" \"$input\" > started.txt\n");
  // Makes the relative "data" below resolve inside the temporary folder.
  WorkingFolder working(temp.path());
  auto game = start_game("data", model::Installed{"1.2.0", "ab", "game/1.2.0-ab/kelvarn"}, "Ada Lovelace");
  ASSERT_TRUE(game) << game.error();
  // success() means the script exited with status 0.
  EXPECT_TRUE(game->wait().success());
  const fs::path data = temp / "data";
  EXPECT_EQ(kv_test::read_file(data / "started.txt"),
            fmt::format("{}\n{}\nAda Lovelace\nclosed\n", (data / "game/1.2.0-ab/kelvarn").string(), data.string()));
}

TEST(StartGame, SaysWhyTheGameWouldNotStart) {
  kv_test::TempDir temp;
  // The file exists but is not executable, which gives the "Permission denied" case.
  kv_test::write_file(temp / "game/not-executable", "#!/bin/sh\n");
  auto missing = start_game(temp.path(), model::Installed{"1", "ab", "game/kelvarn"}, "Ada");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "The game would not start: No such file or directory");
  auto not_executable = start_game(temp.path(), model::Installed{"1", "ab", "game/not-executable"}, "Ada");
  ASSERT_FALSE(not_executable);
  EXPECT_EQ(not_executable.error(), "The game would not start: Permission denied");
  auto no_folder = start_game("", model::Installed{"1", "ab", "game/kelvarn"}, "Ada");
  ASSERT_FALSE(no_folder);
  // An empty data folder fails with the bare message, without the "would not start" prefix given
  // to the exec failures above.
  EXPECT_EQ(no_folder.error(), "Invalid argument");
}

TEST(OpenUrl, HandsTheAddressToTheUsersBrowser) {
  kv_test::TempDir temp;
  // The script writes its first argument to "opened", next to itself.
  write_program(temp / "browser", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
  kv_test::ScopedEnv env;
  // With no X or Wayland display and a generic desktop name, the address is expected to reach the
  // program named by BROWSER.
  env.unset("DISPLAY").unset("WAYLAND_DISPLAY").set("XDG_CURRENT_DESKTOP", "X-Generic");
  env.set("BROWSER", (temp / "browser").string());
  // The & characters must reach the browser unchanged, in a single argument.
  open_url("https://account.kelvarn.invalid/account?a=1&b=2");
  // Polled, because the browser may still be running after open_url returns.
  EXPECT_EQ(wait_for_line(temp / "opened"), "https://account.kelvarn.invalid/account?a=1&b=2\n");
}

// A private X display of its own for one test.
class XServer {
 public:
  XServer() {
    auto started = kv_core::process::Child::spawn(
        {"sh", {"-c", "exec Xvfb -displayfd 1 -nolisten tcp >\"$0\" 2>/dev/null", (dir_ / "display").string()}, {}, {}});
    if (!started) {
      ADD_FAILURE() << "Xvfb: " << started.error();
      return;
    }
    server_ = std::move(*started);
    // A file holding "99\n" becomes ":99\n", and pop_back then drops the newline to leave ":99".
    display_ = fmt::format(":{}", wait_for_line(dir_ / "display"));
    display_.pop_back();
  }
  ~XServer() {
    // Spawning failed, so there is nothing to stop.
    if (!server_) return;
    ::kill(server_->pid(), SIGTERM);
    server_->wait();
  }
  const std::string& display() const { return display_; }

 private:
  // Declared first, so the folder exists before the constructor body writes the display file into
  // it.
  kv_test::TempDir dir_;
  std::optional<kv_core::process::Child> server_;
  std::string display_;
};

struct Clipboard {
  const char* name;
  const char* copied;
  const char* pasted;
  friend void PrintTo(const Clipboard& c, std::ostream* os) { *os << c.name; }
};

class Paste : public testing::TestWithParam<Clipboard> {};

TEST_P(Paste, DropsOnlyTheLineBreaksAtTheEnd) {
  XServer x;
  kv_test::ScopedEnv env;
  env.set("DISPLAY", x.display());
  kv_core::process::RunOptions copy;
  // The text to copy is fed to xclip -i on its standard input.
  copy.input = GetParam().copied;
  auto copied = kv_core::process::run({"xclip", {"-selection", "clipboard", "-i"}, {}, {}}, copy);
  ASSERT_TRUE(copied && copied->status.success());
  // xclip serves the selection from a process of its own that it forks; wait
  // until that one holds the clipboard.
  for (int tries = 0; tries < 100; ++tries) {
    // -o succeeds only once some process owns the clipboard selection.
    auto owned = kv_core::process::run({"xclip", {"-selection", "clipboard", "-o"}, {}, {}});
    if (owned && owned->status.success()) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(paste(), GetParam().pasted);
}

// Only trailing CR and LF are dropped: the inner "\n" stays, a text of line breaks alone becomes
// an empty string rather than nothing, and blanks are kept. A byte that is not valid UTF-8 becomes
// U+FFFD, encoded as EF BF BD.
INSTANTIATE_TEST_SUITE_P(Clipboard, Paste,
                         testing::Values(Clipboard{"lines", "two\nlines\r\n", "two\nlines"},
                                         Clipboard{"breaks_only", "\r\n\n\r", ""},
                                         Clipboard{"blanks", "  word \t ", "  word \t "},
                                         Clipboard{"not_utf8", "caf\xe9\n", "caf\xef\xbf\xbd"}));

TEST(Paste, NoDisplayMeansNothingToPaste) {
  kv_test::ScopedEnv env;
  env.unset("DISPLAY");
  // Without DISPLAY there is no clipboard, which is different from an empty one.
  EXPECT_EQ(paste(), std::nullopt);
}

}  // namespace
}  // namespace kelvarn_launcher::system

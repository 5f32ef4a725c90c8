// Launchers that share a data folder, and launchers killed with SIGKILL:
// each runs in a process of its own (a copy of this one) against the
// loopback account service, with the real curl and tar.

#include "archive_support.hpp"
#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/jobs.hpp"
#include "kelvarn_launcher/state_files.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_core/file.hpp"
#include "kv_core/sha256.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kelvarn_launcher::model {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs `work` in a copy of this process; it exits 0 when the work succeeded.
pid_t start_launcher(const std::function<bool()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  return pid;
}

// How the process ended, as waitpid tells it; none while it still runs
// after `limit`.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit = 60s) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

bool exited_well(std::optional<int> status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }
bool was_killed(std::optional<int> status) { return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL; }

// The process id a program wrote into the file, once it has.
pid_t pid_in(const fs::path& file) {
  for (;;) {
    const std::string text = kv_core::file::read(file).value_or("");
    if (text.ends_with('\n')) return std::stoi(text);
    std::this_thread::sleep_for(5ms);
  }
}

// Orphaned processes come to this one while the object lives, so that the
// test can see them end.
class Subreaper {
 public:
  Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

TEST(KilledLauncher, ItsHelpersDieWithItAndTheGameLivesOn) {
  kv_test::TempDir temp;
  const Installed installed{"1.0", "ab", "game/1.0-ab/kelvarn"};
  const std::string tell = "echo $$ > \"$0\"; exec sleep 30";
  kv_test::write_file(temp / installed.program, "#!/bin/sh\necho $$ > " + (temp / "game.pid").string() + "\nexec sleep 30\n");
  fs::permissions(temp / installed.program, fs::perms(0755));

  const Subreaper subreaper;
  const pid_t launcher = start_launcher([&] {
    auto game = system::start_game(temp.path(), installed, "Ada");
    // A helper program of the launcher's own work, as curl and tar are.
    return game && system::run_tool("sh", {"-c", tell, (temp / "helper.pid").string()});
  });
  const pid_t game = pid_in(temp / "game.pid");
  const pid_t helper = pid_in(temp / "helper.pid");
  ::kill(launcher, SIGKILL);
  EXPECT_TRUE(was_killed(wait_for(launcher)));

  EXPECT_TRUE(was_killed(wait_for(helper, 5s))) << "the helper outlived the launcher";
  EXPECT_FALSE(wait_for(game, 200ms)) << "the game ended with the launcher";
  ::kill(game, SIGKILL);
  wait_for(game);
}

// A release on the loopback service and launchers that install it into one
// data folder.
class SharedDataFolder : public testing::Test {
 protected:
  // Offers a release whose game lies beside `extra`, sent as `modes` say.
  void serve(const Tree& extra, json modes) {
    Tree tree{{"kelvarn-1.2.0/kelvarn", std::string(game_script)}};
    tree.insert(tree.end(), extra.begin(), extra.end());
    archive = tar_gz(tree);
    kv_test::write_file(service.folder() / "release.bin", archive);
    release = {"1.2.0", "kelvarn-linux.tar.gz", archive.size(), kv_core::sha256::hex_of(archive), ""};
    modes["path"] = "release.bin";
    service.set_scenario(json{{"accounts", json::array({{{"username", "Ada"},
                                                          {"email", "ada@example.com"},
                                                          {"password", "pw"},
                                                          {"token", "tok-ada"}}})},
                              {"download", modes}}
                             .dump());
  }

  bool install() const {
    Channel channel;
    std::atomic<std::uint64_t> progress{0};
    std::atomic<bool> cancel{false};
    auto installed = download_and_install(service.url(), "tok-ada", data, release, progress, cancel, channel.sender);
    return installed.has_value();
  }

  // The release is installed, whole, and nothing an install leaves behind is left.
  void expect_installed_alone() const {
    const std::string folder = "1.2.0-" + release.sha256.substr(0, 12);
    const auto installed = install::read_installed(data);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->program, "game/" + folder + "/kelvarn-1.2.0/kelvarn");
    EXPECT_EQ(kv_test::folder_names(data / "game"), std::vector<std::string>{folder});
    EXPECT_EQ(kv_test::folder_names(data / "downloads"), std::vector<std::string>{});
  }

  // When installed.json is there, the program it names is there too.
  void expect_no_record_of_a_missing_program() const {
    auto text = kv_core::file::read(data / installed_file);
    if (!text) return;
    auto installed = read<Installed>(*text);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_TRUE(fs::is_regular_file(data / installed->program)) << installed->program;
  }

  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  const fs::path data = temp / "data";
  std::string archive;
  Release release;
};

TEST_F(SharedDataFolder, TwoLaunchersInstallOneAfterTheOther) {
  serve({{"kelvarn-1.2.0/assets.bin", random_bytes(300'000)}}, {{"rate", 1'000'000}});
  const pid_t first = start_launcher([&] { return install(); });
  const pid_t second = start_launcher([&] { return install(); });
  EXPECT_TRUE(exited_well(wait_for(first)));
  EXPECT_TRUE(exited_well(wait_for(second)));
  expect_installed_alone();
  EXPECT_EQ(kv_test::read_file(data / "game" / ("1.2.0-" + release.sha256.substr(0, 12)) / "kelvarn-1.2.0/assets.bin"),
            random_bytes(300'000));
}

// One step of an install that a SIGKILL cuts short.
struct Cut {
  const char* step;
  bool installed_before;  // the same release, so the install replaces it
  int rate;               // bytes per second of the download; 0: at once
  bool unpacking;         // the step has begun once the staging folder is there, else once the download grows
  friend void PrintTo(const Cut& c, std::ostream* os) { *os << c.step; }
};

class KilledInstall : public SharedDataFolder, public testing::WithParamInterface<Cut> {};

TEST_P(KilledInstall, LeavesAPlayableGameAndTheNextInstallClearsUp) {
  const Cut& cut = GetParam();
  // Zeros that take a while to unpack and little to download.
  serve({{"kelvarn-1.2.0/assets.bin", random_bytes(200'000)}, {"kelvarn-1.2.0/world.bin", std::string(48 << 20, '\0')}},
        cut.rate ? json{{"rate", cut.rate}} : json::object());
  if (cut.installed_before) {
    ASSERT_TRUE(install());
  }

  const pid_t launcher = start_launcher([&] { return install(); });
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  const std::string folder = "1.2.0-" + release.sha256.substr(0, 12);
  const fs::path sign = cut.unpacking ? data / "game" / (".new-" + folder) : data / "downloads" / (release.sha256.substr(0, 16) + ".part");
  std::error_code error;
  while (!(fs::exists(sign, error) && (cut.unpacking || fs::file_size(sign, error) > 0)) &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
  ::kill(launcher, SIGKILL);
  EXPECT_TRUE(was_killed(wait_for(launcher))) << "the step was over before the kill";

  expect_no_record_of_a_missing_program();
  if (cut.installed_before) {
    EXPECT_TRUE(install::read_installed(data)) << "the release installed before is playable";
  }
  ASSERT_TRUE(install());
  expect_installed_alone();
}

INSTANTIATE_TEST_SUITE_P(
    SharedDataFolder, KilledInstall,
    testing::Values(Cut{"Download", false, 100'000, false}, Cut{"Unpack", false, 0, true},
                    Cut{"UnpackOfAReinstall", true, 0, true}),
    [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.step); });

}  // namespace
}  // namespace kelvarn_launcher::model

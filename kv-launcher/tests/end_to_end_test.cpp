// Signing in, installing and playing the game through the model and its real
// jobs, against the loopback account service with the real curl, tar and unzip.

#include "archive_support.hpp"
#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/model.hpp"
#include "kv_core/sha256.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "model_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

namespace kelvarn_launcher::model {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A release of the game: a tar archive holding the game and some data that
// does not compress, so downloads take their time when throttled.
std::string release_archive(std::string_view version) {
  return tar_gz({{"kelvarn-" + std::string(version) + "/kelvarn", std::string(game_script)},
                 {"kelvarn-" + std::string(version) + "/assets.bin", random_bytes(120'000)}});
}

class EndToEnd : public testing::Test {
 protected:
  EndToEnd() { env.set("ULVER_DATA", (temp / "game-data").string()); }

  // Offers `archive` as the newest release, sent as `modes` say.
  Release serve(const std::string& archive, json modes = json::object(), std::string_view version = "1.2.0",
                std::optional<std::string> sha256 = std::nullopt) {
    kv_test::write_file(service.folder() / "release.bin", archive);
    const Release release{std::string(version), "kelvarn-linux.tar.gz", archive.size(),
                          sha256.value_or(kv_core::sha256::hex_of(archive)), ""};
    modes["path"] = "release.bin";
    service.set_scenario(json{{"accounts", json::array({{{"username", "Ada"},
                                                          {"email", "ada@example.com"},
                                                          {"password", "pw"},
                                                          {"token", "tok-ada"}}})},
                              {"release",
                               {{"version", release.version},
                                {"file", release.file},
                                {"size", release.size},
                                {"sha256", release.sha256}}},
                              {"download", modes}}
                             .dump());
    return release;
  }

  std::shared_ptr<Model> signed_in() {
    auto model = Model::load(service.url(), data);
    model->act(Action::SignIn{"Ada", "pw"});
    EXPECT_TRUE(settle(*model, idle));
    EXPECT_TRUE(model->release) << model->message.value_or("");
    return model;
  }

  // Installs the release the model holds; the message when it fails.
  std::optional<std::string> install(Model& model) {
    model.act(Action::Install{});
    EXPECT_EQ(model.stage, Stage::Downloading);
    EXPECT_TRUE(settle(model, idle));
    return model.message;
  }

  static bool idle(const Model& m) { return m.stage == Stage::Idle; }

  std::vector<kv_test::ServiceRequest> downloads() const {
    std::vector<kv_test::ServiceRequest> found;
    for (auto& request : service.requests())
      if (request.path == "/api/launcher/download") found.push_back(request);
    return found;
  }

  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
  const fs::path data = temp / "data";
};

TEST_F(EndToEnd, SignInInstallPlayAndTheGameEnds) {
  const std::string archive = release_archive("1.2.0");
  const Release release = serve(archive, {{"rate", 150'000}});
  auto model = signed_in();
  ASSERT_EQ(model->release, release);

  model->act(Action::Install{});
  std::vector<std::uint64_t> seen;
  ASSERT_TRUE(settle(*model, [&](const Model& m) {
    if (m.stage == Stage::Downloading) seen.push_back(*m.progress);
    return m.stage == Stage::Idle;
  }));
  ASSERT_EQ(model->message, std::nullopt);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](auto bytes) { return bytes > 0 && bytes < archive.size(); }))
      << "progress moves during the download";

  const std::string folder = "1.2.0-" + release.sha256.substr(0, 12);
  const Installed expected{"1.2.0", release.sha256, "game/" + folder + "/kelvarn-1.2.0/kelvarn"};
  EXPECT_EQ(model->installed, expected);
  EXPECT_EQ(install::read_installed(data), expected);
  EXPECT_EQ(kv_test::folder_names(data / "game"), std::vector<std::string>{folder});
  EXPECT_EQ(kv_test::folder_names(data / "downloads"), std::vector<std::string>{}) << "the download is gone once installed";

  model->act(Action::Play{});
  EXPECT_EQ(model->stage, Stage::Playing);
  ASSERT_TRUE(settle(*model, idle));
  EXPECT_EQ(model->message, std::nullopt);
  EXPECT_EQ(kv_test::read_file(data / "played.txt"), "Ada\n");
}

TEST_F(EndToEnd, ACutDownloadResumesWhereItBrokeOff) {
  const std::string archive = release_archive("1.2.0");
  serve(archive, {{"cut_after", 50'000}});
  auto model = signed_in();
  EXPECT_EQ(install(*model), "The download broke off. Press Install to carry on.");
  EXPECT_FALSE(model->installed);

  serve(archive);
  EXPECT_EQ(install(*model), std::nullopt);
  ASSERT_TRUE(model->installed);
  const auto fetched = downloads();
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[1].headers.at("Range"), "bytes=50000-");
  EXPECT_EQ(fetched[1].sent, archive.size() - 50'000);
}

TEST_F(EndToEnd, CancelStopsAThrottledDownload) {
  const std::string archive = release_archive("1.2.0");
  serve(archive, {{"rate", 20'000}});
  auto model = signed_in();
  model->act(Action::Install{});
  ASSERT_TRUE(settle(*model, [](const Model& m) { return *m.progress > 0; }));
  model->act(Action::Cancel{});
  ASSERT_TRUE(settle(*model, idle, std::chrono::seconds(2)));
  EXPECT_EQ(model->message, "Download stopped.");
  EXPECT_FALSE(model->installed);
  const auto parts = kv_test::folder_names(data / "downloads");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_LT(fs::file_size(data / "downloads" / parts[0]), archive.size()) << "kept for the next Install to resume";
}

TEST_F(EndToEnd, ADamagedDownloadIsDeletedAndNothingIsUnpacked) {
  const std::string archive = release_archive("1.2.0");
  serve(archive, json::object(), "1.2.0", kv_core::sha256::hex_of("something else"));
  auto model = signed_in();
  EXPECT_EQ(install(*model), "The download was damaged. Press Install to try again.");
  EXPECT_EQ(kv_test::folder_names(data / "downloads"), std::vector<std::string>{});
  EXPECT_EQ(kv_test::folder_names(data / "game"), std::vector<std::string>{});
  EXPECT_FALSE(model->installed);
}

TEST_F(EndToEnd, AFinishedDownloadIsCheckedWithoutFetchingItAgain) {
  const std::string archive = release_archive("1.2.0");
  const Release release = serve(archive);
  kv_test::write_file(data / "downloads" / (release.sha256.substr(0, 16) + ".part"), archive);
  kv_test::write_file(data / "downloads/0123456789abcdef.part", "an older release");
  auto model = signed_in();
  EXPECT_EQ(install(*model), std::nullopt);
  EXPECT_TRUE(model->installed);
  EXPECT_TRUE(downloads().empty());
  EXPECT_EQ(kv_test::folder_names(data / "downloads"), std::vector<std::string>{});
}

TEST_F(EndToEnd, AGameLinkedOutsideTheReleaseIsRefused) {
  serve(tar_gz({{"kelvarn", "->/bin/sh"}}));
  auto model = signed_in();
  EXPECT_EQ(install(*model), "The download has no game in it.");
  EXPECT_EQ(kv_test::folder_names(data / "game"), std::vector<std::string>{});
  EXPECT_FALSE(model->installed);
}

TEST_F(EndToEnd, ANewerReleaseReplacesTheOlderOne) {
  serve(release_archive("1.2.0"));
  auto model = signed_in();
  ASSERT_EQ(install(*model), std::nullopt);

  const Release newer = serve(release_archive("1.3.0"), json::object(), "1.3.0");
  model->act(Action::Check{});
  ASSERT_TRUE(settle(*model, idle));
  ASSERT_EQ(model->release, newer);
  ASSERT_EQ(install(*model), std::nullopt);
  EXPECT_EQ(model->installed->version, "1.3.0");
  EXPECT_EQ(kv_test::folder_names(data / "game"), std::vector<std::string>{"1.3.0-" + newer.sha256.substr(0, 12)});
  EXPECT_EQ(install::read_installed(data), model->installed);
}

TEST_F(EndToEnd, InstallsRemoveOnlyWhatInstallsLeftBehind) {
  // The data folder may be one where the user keeps a downloads and a game folder.
  kv_test::write_file(data / "downloads/notes.pdf", "mine");
  kv_test::write_file(data / "game/photos/cat.png", "mine");
  kv_test::write_file(data / "downloads/0123456789abcdef.part", "stale");
  kv_test::write_file(data / "game/.new-1.0.0-0123456789ab/half", "stale");
  kv_test::write_file(data / "game/.old-1.0.0-0123456789ab/kelvarn", "stale");
  kv_test::write_file(data / "game/1.0.0-0123456789ab/kelvarn", "stale");
  const Release release = serve(release_archive("1.2.0"));
  auto model = signed_in();
  for (const char* round : {"install", "reinstall"}) {
    ASSERT_EQ(install(*model), std::nullopt) << round;
    EXPECT_EQ(kv_test::folder_names(data / "downloads"), std::vector<std::string>{"notes.pdf"}) << round;
    EXPECT_EQ(kv_test::folder_names(data / "game"),
              (std::vector<std::string>{"1.2.0-" + release.sha256.substr(0, 12), "photos"}))
        << round;
  }
  EXPECT_EQ(kv_test::read_file(data / "downloads/notes.pdf"), "mine");
  EXPECT_EQ(kv_test::read_file(data / "game/photos/cat.png"), "mine");
}

TEST_F(EndToEnd, OnlyOneInstallRunsAtATime) {
  const std::string archive = release_archive("1.2.0");
  const Release release = serve(archive, {{"rate", 300'000}});
  // Two installs of two sessions, as after a sign-out and a new sign-in.
  Channel channel;
  std::vector<std::thread> installs;
  for (std::uint64_t generation : {1, 2}) {
    installs.emplace_back([&, generation] {
      std::atomic<std::uint64_t> progress{0};
      std::atomic<bool> cancel{false};
      const Sender sender = channel.sender.stamped(generation);
      sender.send(Msg::Installed{
          download_and_install(service.url(), "tok-ada", data, release, progress, cancel, sender)});
    });
  }
  for (std::thread& install : installs) install.join();

  // The generations of the Verifying and Unpacking reports, in order.
  std::vector<std::uint64_t> stages;
  while (std::optional<Msg> msg = channel.receiver.try_receive()) {
    if (auto* done = std::get_if<Msg::Installed>(&msg->payload)) {
      EXPECT_TRUE(done->installed) << done->installed.error();
    }
    if (std::holds_alternative<Msg::Stage>(msg->payload)) stages.push_back(msg->generation);
  }
  ASSERT_EQ(stages.size(), 4u);
  EXPECT_EQ(stages[0], stages[1]) << "one install is done before the other verifies";
  EXPECT_EQ(stages[2], stages[3]);
  EXPECT_NE(stages[0], stages[2]);
  EXPECT_EQ(kv_test::folder_names(data / "game").size(), 1u);
}

}  // namespace
}  // namespace kelvarn_launcher::model

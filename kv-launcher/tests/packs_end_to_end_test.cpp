// Finding, installing, updating and removing texture packs through the model
// and its real jobs, against the loopback account service with the real curl.

#include "kelvarn_launcher/model.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_writer.hpp"
#include "model_support.hpp"
#include "pack_downloads.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <thread>

namespace kelvarn_launcher::model {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace store = kv_content::store;

// The version goes into pack.toml, so each version's archive has different bytes and a different
// hash; the texture is stored uncompressed at 30000 bytes.
std::string stone_pack(std::string_view version) {
  return kv_test::zip_archive(
      {{.name = "pack.toml", .data = fmt::format("name = \"Stone\"\nversion = \"{}\"\n", version)},
       {.name = "textures/blocks/stone.px", .data = std::string(30000, 's'), .method = 0}});
}

class PacksEndToEnd : public testing::Test {
 protected:
  PacksEndToEnd() {
    // The game data folder is pointed into temp before the model loads, so installs land in the
    // folder that the test reads.
    env.set("ULVER_DATA", game.string());
    model = Model::load(service.url(), temp / "data");
  }

  // Offers the stone pack in `version` (and a wood pack that is never
  // installed), its file sent as `modes` say.
  void offer(std::string_view version, json modes = json::object(), std::optional<std::string> sha256 = std::nullopt) {
    const std::string bytes = stone_pack(version);
    // For example, version "1.1" is written as stone-1.1.zip and offered at /packs/stone-1.1.zip.
    const std::string file = fmt::format("stone-{}.zip", version);
    kv_test::write_file(service.folder() / file, bytes);
    modes["path"] = file;
    // Stone is listed before wood, and wood's file is never written, so wood can only be offered
    // and never installed.
    const json index{{"packs",
                      {{{"id", "stone"},
                        {"name", "Stone"},
                        {"version", version},
                        {"size", bytes.size()},
                        {"sha256", sha256.value_or(store::sha256_hex(bytes))},
                        {"file", "/packs/" + file}},
                       {{"id", "wood"},
                        {"name", "Wood"},
                        {"version", "2.0"},
                        {"size", 10},
                        {"sha256", std::string(64, 'a')},
                        {"file", "/packs/wood.zip"}}}}};
    // set_scenario replaces the whole scenario, so the account has to be given again with every
    // offer.
    service.set_scenario(json{{"accounts", json::array({{{"username", "Ada"},
                                                          {"email", "ada@example.com"},
                                                          {"password", "pw"},
                                                          {"token", "tok-ada"}}})},
                              {"files", {{"/packs/index.json", {{"text", index.dump()}}}, {"/packs/" + file, modes}}}}
                             .dump());
  }

  void find_packs() {
    model->act(Action::FindPacks{});
    // packs_looking is already true when act returns, before the search job has finished.
    EXPECT_TRUE(model->packs_looking);
    ASSERT_TRUE(settle(*model, [](const Model& m) { return !m.packs_looking; }));
    ASSERT_TRUE(model->packs_loaded);
  }

  void install_stone() {
    model->act(Action::InstallPack{"stone"});
    // While its install runs, pack_busy holds the pack's id.
    EXPECT_EQ(model->pack_busy, "stone");
    ASSERT_TRUE(settle(*model, [](const Model& m) { return !m.pack_busy; }));
  }

  // Lists the offers and installs the stone pack, which fails with `message`
  // and leaves neither a pack nor a scratch file.
  void expect_refused(std::string_view message) {
    find_packs();
    install_stone();
    EXPECT_EQ(model->pack_message, message);
    EXPECT_EQ(stone().installed, std::nullopt);
    EXPECT_EQ(kv_test::folder_names(game / "resourcepacks"), std::vector<std::string>{});
    EXPECT_EQ(pack_downloads(game), std::vector<std::string>{});
  }

  // This relies on stone coming before wood in the model's pack list.
  const PackRow& stone() const { return model->packs.at(0); }

  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
  const fs::path game = temp / "game-data";
  std::shared_ptr<Model> model;
};

TEST_F(PacksEndToEnd, OffersInstallUpdateAndRemove) {
  offer("1.0");
  find_packs();
  ASSERT_EQ(model->packs.size(), 2u);
  EXPECT_EQ(stone().offer.version, "1.0");
  EXPECT_EQ(stone().installed, std::nullopt);

  install_stone();
  EXPECT_EQ(model->pack_message, "Stone 1.0 is in the game. Switch it on under Options, Texture Packs.");
  EXPECT_EQ(stone().installed, "1.0");
  EXPECT_EQ(model->packs.at(1).installed, std::nullopt);
  // Progress ends at the size of the archive that was installed.
  EXPECT_EQ(*model->pack_progress, stone_pack("1.0").size());
  EXPECT_EQ(kv_test::read_file(game / "resourcepacks/stone.zip"), stone_pack("1.0"));

  offer("1.1");
  find_packs();
  EXPECT_EQ(stone().offer.version, "1.1");
  EXPECT_EQ(stone().installed, "1.0");
  EXPECT_TRUE(store::newer(stone().offer.version, *stone().installed));

  install_stone();
  EXPECT_EQ(model->pack_message, "Stone 1.1 is in the game. Switch it on under Options, Texture Packs.");
  EXPECT_EQ(stone().installed, "1.1");
  EXPECT_EQ(kv_test::folder_names(game / "resourcepacks"), std::vector<std::string>{"stone.zip"});
  EXPECT_EQ(pack_downloads(game), std::vector<std::string>{});

  // Removal finishes inside act, so its message and results can be checked with no settle.
  model->act(Action::RemovePack{"stone"});
  EXPECT_EQ(model->pack_message, "Removed from the game.");
  EXPECT_EQ(stone().installed, std::nullopt);
  EXPECT_EQ(kv_test::folder_names(game / "resourcepacks"), std::vector<std::string>{});
}

TEST_F(PacksEndToEnd, APackThatDoesNotMatchItsFingerprintLeavesNothing) {
  // A hash of 64 'b' characters stands in for a fingerprint that the served archive cannot match.
  offer("1.0", json::object(), std::string(64, 'b'));
  expect_refused("The download did not match the site's fingerprint, so it was thrown away.");
}

TEST_F(PacksEndToEnd, ACutDownloadLeavesNoPackAndNoScratchFile) {
  offer("1.0", {{"cut_after", 10000}});
  expect_refused("The download stopped. Check your connection and try again.");
}

TEST_F(PacksEndToEnd, AnInstallLeftRunningBySignOutIsNotJoinedByTheNextSessions) {
  // At 30000 bytes per second, an archive just over 30000 bytes takes about a second, which leaves
  // time to sign out mid-download.
  offer("1.0", {{"rate", 30000}});  // about a second for the pack
  find_packs();
  // The most download files there ever were at once.
  std::atomic<bool> done{false};
  std::size_t most = 0;
  // The watcher keeps polling the number of ".download" files until the test sets done.
  std::thread watcher([&] {
    while (!done) most = std::max(most, pack_downloads(game).size());
  });

  model->act(Action::InstallPack{"stone"});
  // Waiting until some bytes have arrived means the sign-out interrupts a download that has
  // actually started.
  ASSERT_TRUE(settle(*model, [](const Model& m) { return *m.pack_progress > 0; }));
  model->act(Action::SignOut{});
  // Signing out clears pack_busy at once, even though the first download may still be running.
  EXPECT_FALSE(model->pack_busy);
  model->act(Action::SignIn{"Ada", "pw"});
  ASSERT_TRUE(settle(*model, [](const Model& m) { return m.stage == Stage::Idle && m.packs_loaded; }));
  install_stone();
  done = true;
  watcher.join();

  EXPECT_EQ(model->pack_message, "Stone 1.0 is in the game. Switch it on under Options, Texture Packs.");
  EXPECT_EQ(store::sha256_hex(kv_test::read_file(game / "resourcepacks/stone.zip")),
            store::sha256_hex(stone_pack("1.0")));
  // A count of one shows that the second install never ran its download alongside the first one.
  EXPECT_EQ(most, 1u) << "one install of the pack at a time";
  EXPECT_EQ(pack_downloads(game), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvarn_launcher::model

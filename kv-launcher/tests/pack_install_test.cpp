/*
 * Tests install_pack, which downloads a store offer's file from the loopback service into the
 * game's resourcepacks folder while counting the bytes in an atomic progress value. The fixture
 * serves a stone.zip archive under modes that shape how it is sent, such as cutting it off, pacing
 * it or leaving out its length, and offer_for builds an offer whose size and sha256 match given
 * bytes. Each failure case changes the bytes, the modes or the offer, and then checks both the
 * error sentence and that no pack and no ".download" scratch file remain. Other tests cover
 * redirects, older game folders, the install lock and progress while bytes arrive.
 */
#include "files.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/sampler.hpp"
#include "kv_test/temp_dir.hpp"
#include "kv_test/zip_writer.hpp"
#include "pack_downloads.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kelvarn_launcher::system {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace store = kv_content::store;

// The sentence shared by every transport failure: a cut, a missing file, an oversized answer and a
// refused redirect.
constexpr std::string_view stopped = "The download stopped. Check your connection and try again.";

// An archive of one file with enough stored bytes that a paced download
// takes a while; a texture pack by its file's name.
std::string pack_bytes(std::string name = "textures/blocks/stone.px") {
  // The fixed seed makes every call return identical bytes, so the archive served by the
  // constructor matches the one a test builds again for its offer.
  std::mt19937 random(3);
  std::string noise(200000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  // Method 0 stores the data uncompressed, so the random noise adds its full 200000 bytes to the
  // archive.
  return kv_test::zip_archive({{.name = std::move(name), .data = noise, .method = 0}});
}

class InstallPack : public testing::Test {
 protected:
  InstallPack() { serve(pack_bytes()); }

  // Serves the bytes as /packs/stone.zip in the given way (see the service's modes).
  void serve(const std::string& bytes, json modes = json::object()) {
    kv_test::write_file(service.folder() / "stone.zip", bytes);
    modes["path"] = "stone.zip";
    service.set_scenario(json{{"files", {{"/packs/stone.zip", modes}}}}.dump());
  }

  store::Offer offer_for(std::string_view bytes) const {
    // The size and hash are taken from the bytes given, so the offer matches only when those same
    // bytes are served.
    return {"stone", "Stone", "", "1.0", bytes.size(), store::sha256_hex(bytes), "/packs/stone.zip", ""};
  }

  kv_core::Status install(const store::Offer& offer) { return install_pack(service.url(), game, offer, progress); }

  // The empty scenario is replaced by serve before any test runs.
  kv_test::AccountService service{"{}"};
  kv_test::TempDir home;
  // The game folder sits inside the temp home, which is also where the older-folder test creates
  // its folders.
  const fs::path game = home / "Kelvarn";
  std::atomic<std::uint64_t> progress{0};
};

TEST_F(InstallPack, PutsTheOfferedPackIntoTheGame) {
  const std::string bytes = pack_bytes();
  ASSERT_TRUE(install(offer_for(bytes)));
  EXPECT_EQ(kv_test::read_file(game / "resourcepacks/stone.zip"), bytes);
  EXPECT_EQ(kv_test::folder_names(game / "resourcepacks"), std::vector<std::string>{"stone.zip"});
  EXPECT_TRUE(pack_downloads(game).empty());
  // When the install finishes, progress equals the full archive size.
  EXPECT_EQ(progress, bytes.size());
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/packs/stone.zip");
}

struct FailureCase {
  const char* label;
  // Changes the served bytes, how they are served and the offer.
  std::function<void(std::string& bytes, json& modes, store::Offer& offer)> change;
  std::string error;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }
};

class Failures : public InstallPack, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, LeaveNoPackAndNoScratchFile) {
  std::string bytes = pack_bytes();
  json modes = json::object();
  store::Offer offer = offer_for(bytes);
  // The change runs before serving, so the offer and the served bytes can be made to disagree.
  GetParam().change(bytes, modes, offer);
  serve(bytes, modes);

  auto failed = install(offer);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), GetParam().error);
  EXPECT_TRUE(kv_test::folder_names(game / "resourcepacks").empty());
  EXPECT_TRUE(pack_downloads(game).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Store, Failures,
    testing::Values(FailureCase{"WrongFingerprint", [](std::string& b, json&, store::Offer&) { b[b.size() / 2] ^= 1; },
                                "The download did not match the site's fingerprint, so it was thrown away."},
                    FailureCase{"CutDownload", [](std::string&, json& m, store::Offer&) { m["cut_after"] = 50000; },
                                std::string(stopped)},
                    FailureCase{"Missing", [](std::string&, json&, store::Offer& o) { o.file = "/packs/other.zip"; },
                                std::string(stopped)},
                    FailureCase{"GrowsPastTheOfferWithoutLength",
                                [](std::string&, json& m, store::Offer& o) {
                                  // Without a length header and paced at 400000 bytes per second,
                                  // the 20000-byte offer is only exceeded as bytes keep arriving,
                                  // so the install must stop mid-stream.
                                  m["no_length"] = true;
                                  m["rate"] = 400000;
                                  o.size = 20000;
                                },
                                std::string(stopped)},
                    FailureCase{"GrowsPastTheOfferWithLength",
                                [](std::string&, json&, store::Offer& o) { o.size = 20000; }, std::string(stopped)},
                    FailureCase{"ShorterThanOffered",
                                [](std::string& b, json&, store::Offer&) { b.resize(b.size() - 1); },
                                "The download was the wrong size. Try again."},
                    FailureCase{"NotATexturePack",
                                [](std::string& b, json&, store::Offer& o) {
                                  // The archive holds only readme.txt, and the offer matches it in
                                  // size and hash, so only the content check can reject it.
                                  b = pack_bytes("readme.txt");
                                  o.size = b.size();
                                  o.sha256 = store::sha256_hex(b);
                                },
                                "That zip is not a texture pack."},
                    FailureCase{"OddName", [](std::string&, json&, store::Offer& o) { o.id = "../stone"; },
                                "That pack has an odd name."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// The redirect points at the plain-http address of the same pack; recording a single request shows
// the install never followed it.
TEST_F(InstallPack, RedirectsLeadOnlyToHttps) {
  const std::string bytes = pack_bytes();
  json world{
      {"files", {{"/packs/stone.zip", {{"path", "stone.zip"}}}}},
      {"force",
       {{"/packs/moved.zip", {{"status", 302}, {"headers", {{"Location", service.url() + "/packs/stone.zip"}}}}}}}};
  service.set_scenario(world.dump());
  store::Offer offer = offer_for(bytes);
  offer.file = "/packs/moved.zip";
  auto redirected = install(offer);
  ASSERT_FALSE(redirected);
  EXPECT_EQ(redirected.error(), stopped);
  EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(InstallPack, WaitsForTheGameToBringAnOlderFolderOver) {
  // Each of these folders in home refuses the install before the game folder is created and before
  // any request is made.
  for (const char* older : {"Fennmoor", "UlverdaneTarnwick"}) {
    fs::create_directories(home / older);
    auto refused = install(offer_for(pack_bytes()));
    ASSERT_FALSE(refused) << older;
    EXPECT_EQ(refused.error(), "Start the game once first so it can bring your worlds over, then add packs.");
    EXPECT_FALSE(fs::exists(game));
    fs::remove(home / older);
  }
  EXPECT_TRUE(service.requests().empty());
}

// The lock lies in the cache folder, and an install waits while another
// launcher's install holds it.
TEST_F(InstallPack, WritesOnlyPacksAndTheCacheAndWaitsForTheLockThere) {
  fs::create_directories(game / ".cache");
  // The lock is held in an optional so that reset releases it partway through the test, while the
  // install thread is waiting.
  std::optional<kv_core::Result<FileLock>> other(FileLock::take(game / ".cache/packs.lock", [] { return true; }));
  ASSERT_TRUE(*other) << other->error();
  const std::string bytes = pack_bytes();
  std::optional<kv_core::Status> installed;
  std::thread installing([&] { installed = install(offer_for(bytes)); });
  // During these 300 ms the waiting install must not have reached the service.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(service.requests().empty()) << "downloading while another install holds the lock";
  other.reset();
  installing.join();
  ASSERT_TRUE(installed && *installed) << (installed ? installed->error() : "");
  EXPECT_EQ(kv_test::read_file(game / "resourcepacks/stone.zip"), bytes);
  // Apart from resourcepacks, the install creates only the cache folder in the game folder.
  EXPECT_EQ(kv_test::folder_names(game), (std::vector<std::string>{".cache", "resourcepacks"}));
}

TEST_F(InstallPack, ProgressFollowsTheScratchFileAsBytesArrive) {
  const std::string bytes = pack_bytes();
  // At 400000 bytes per second the sampler has time to read progress mid-download; a value
  // strictly between zero and the total shows that progress moves while bytes arrive.
  serve(bytes, {{"rate", 400000}});
  kv_test::Sampler sampler(progress);
  const auto installed = install(offer_for(bytes));
  const std::set<std::uint64_t> seen = sampler.stop();
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](std::uint64_t n) { return n > 0 && n < bytes.size(); }));
  EXPECT_EQ(progress, bytes.size());
}

}  // namespace
}  // namespace kelvarn_launcher::system

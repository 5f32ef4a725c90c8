#include "archive_support.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/sampler.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <thread>

namespace kelvarn_launcher::net {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One release archive on the loopback service and a partial file to download it into.
class Download : public testing::Test {
 protected:
  explicit Download(std::size_t size = 100000) : archive(random_bytes(size)) {
    kv_test::write_file(service.folder() / "archive.bin", archive);
    fs::create_directories(part.parent_path());
  }

  // How the service sends the archive; see the service's modes.
  void serve(json modes) {
    modes["path"] = "archive.bin";
    json world{{"accounts", json::array({{{"username", "Ada"}, {"email", "a@b"}, {"password", "pw"}, {"token", "tok"}}})},
               {"download", modes}};
    service.set_scenario(world.dump());
  }

  kv_core::Status fetch(const fs::path& into) {
    return download(service.url(), "tok", platform, into, archive.size(), progress, cancel);
  }
  kv_core::Status fetch() { return fetch(part); }

  const std::string archive;
  kv_test::AccountService service{"{}"};
  kv_test::TempDir temp;
  const fs::path part = temp / "downloads/ab12.part";
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
};

TEST_F(Download, FetchesTheWholeArchive) {
  serve(json::object());
  ASSERT_TRUE(fetch());
  EXPECT_EQ(kv_test::read_file(part), archive);
  EXPECT_EQ(progress, archive.size());
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "platform=linux");
  EXPECT_EQ(requests[0].headers.at("Authorization"), "Bearer");
  EXPECT_FALSE(requests[0].headers.contains("Range"));
}

TEST_F(Download, BrokenOffDownloadCarriesOnWithTheMissingBytesOnly) {
  serve({{"cut_after", 30000}});
  auto broken = fetch();
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "The download broke off. Press Install to carry on.");
  EXPECT_EQ(kv_test::read_file(part), archive.substr(0, 30000));
  EXPECT_EQ(progress, 30000u);

  serve(json::object());
  ASSERT_TRUE(fetch());
  EXPECT_EQ(kv_test::read_file(part), archive);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].headers.at("Range"), "bytes=30000-");
  EXPECT_EQ(requests[1].status, 206);
  EXPECT_EQ(requests[1].sent, archive.size() - 30000);
}

TEST_F(Download, StartsOverOnceWhenTheServiceCannotResume) {
  kv_test::write_file(part, archive.substr(0, 30000));
  serve({{"ignore_range", true}});
  ASSERT_TRUE(fetch());
  EXPECT_EQ(kv_test::read_file(part), archive);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].headers.at("Range"), "bytes=30000-");
  EXPECT_FALSE(requests[1].headers.contains("Range"));
}

TEST_F(Download, RefusalsAndWriteFailuresAreSentences) {
  service.set_scenario(json{{"accounts", json::array()}}.dump());
  auto refused = fetch();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The site would not send the download. Check your copy and try again.");

  serve(json::object());
  auto unsaved = fetch(temp / "missing-folder/ab12.part");
  ASSERT_FALSE(unsaved);
  EXPECT_EQ(unsaved.error(), "Could not save the download. Is the disk full?");
}

TEST_F(Download, AServiceThatKeepsSendingFillsNoMoreThanTheRelease) {
  serve({{"endless", true}});
  // The largest the partial file ever was, looked at as often as we can.
  std::atomic<bool> done{false};
  std::uintmax_t largest = 0;
  std::thread watcher([&] {
    while (!done) {
      std::error_code error;
      largest = std::max(largest, fs::file_size(part, error) * !error);
    }
  });
  const kv_core::Status status = fetch();
  done = true;
  watcher.join();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "The download broke off. Press Install to carry on.");
  EXPECT_LE(largest, archive.size());
  EXPECT_EQ(fs::file_size(part), archive.size());
}

TEST_F(Download, APartialFileLargerThanTheReleaseStartsOver) {
  kv_test::write_file(part, archive + "more");
  serve(json::object());
  ASSERT_TRUE(fetch());
  EXPECT_EQ(kv_test::read_file(part), archive);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].headers.contains("Range"));
}

class SlowDownload : public Download {
 protected:
  SlowDownload() : Download(60000) {}
};

TEST_F(SlowDownload, ProgressMovesWhileBytesArrive) {
  serve({{"rate", 40000}});
  kv_test::Sampler sampler(progress);
  const kv_core::Status status = fetch();
  std::set<std::uint64_t> seen = sampler.stop();
  ASSERT_TRUE(status) << status.error();
  seen.erase(0);
  seen.erase(archive.size());
  EXPECT_GE(seen.size(), 2u) << "progress between the first and the last byte";
  EXPECT_EQ(progress, archive.size());
}

TEST_F(SlowDownload, CancelStopsCurlAndKeepsWhatArrived) {
  serve({{"rate", 10000}});  // six seconds for the whole archive
  std::thread canceller([&] {
    while (progress == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel = true;
  });
  const kv_core::Status status = fetch();
  canceller.join();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Download stopped.");
  EXPECT_LT(fs::file_size(part), archive.size());
  EXPECT_EQ(kv_test::read_file(part), archive.substr(0, fs::file_size(part)));
}

}  // namespace
}  // namespace kelvarn_launcher::net

/*
 * Tests fetch_text against a local account service that plays back a JSON scenario. Each test sets
 * a scenario of files to serve or replies to force, fetches the index address, and then checks the
 * returned text or error, the requests the service saw, or the log lines captured for
 * kv_content::store. The cases cover exact bodies, HTTP errors, a one-mebibyte size limit, UTF-8
 * checking, redirects, and a curl that cannot start.
 */
#include "kv_content/store.hpp"

#include "kv_core/log.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using kv_content::store::fetch_text;
using nlohmann::json;

// The one message expected for an HTTP error, an oversized answer and a refused redirect alike;
// the detail goes to the log, not to the user.
constexpr std::string_view unreachable = "Can't reach the pack list. Check your connection.";

// A service that serves the index as the given file.
json serving(json file) { return {{"files", {{"/packs/index.json", std::move(file)}}}}; }

class FetchText : public testing::Test {
 protected:
  // Every test fetches the same path, so only the scenario decides the answer.
  kv_core::Result<std::string> fetch() { return fetch_text(service.url() + "/packs/index.json"); }

  // Starts with an empty scenario that serves no files, so a test that sets none gets a 404, as
  // the HTTP error test relies on.
  kv_test::AccountService service{"{}"};
};

TEST_F(FetchText, GivesTheDocumentAsItStands) {
  const std::string index = R"({"packs": [{"name": "Gr\u00fcn"}]})";
  service.set_scenario(serving({{"text", index}}).dump());
  EXPECT_EQ(fetch().value_or("failed"), index);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/packs/index.json");
}

TEST_F(FetchText, AnHttpErrorIsUnreachableAndCurlsWordsAreLogged) {
  kv_core::log::Capture log;
  // No scenario is set, so the index is not found; the log line keeps curl's wording with the 404
  // status.
  auto missing = fetch();
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), unreachable);
  const auto logged = log.messages("kv_content::store");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].starts_with("packs: ")) << logged[0];
  EXPECT_NE(logged[0].find("404"), std::string::npos) << logged[0];
}

TEST_F(FetchText, AnAnswerOverOneMebibyteIsRefusedWithOrWithoutItsLength) {
  // 2 MiB is over the limit while exactly 1048576 bytes is still accepted, so the bound is
  // inclusive.
  kv_test::write_file(service.folder() / "big.json", std::string(2 * 1024 * 1024, ' '));
  kv_test::write_file(service.folder() / "full.json", std::string(1024 * 1024, ' '));
  // With no_length true the service leaves out the length header, so the limit must also hold
  // while the body is read, not only against an announced size.
  for (const bool no_length : {false, true}) {
    service.set_scenario(serving({{"path", "big.json"}, {"no_length", no_length}}).dump());
    auto big = fetch();
    ASSERT_FALSE(big) << "no_length " << no_length;
    EXPECT_EQ(big.error(), unreachable);

    service.set_scenario(serving({{"path", "full.json"}, {"no_length", no_length}}).dump());
    EXPECT_EQ(fetch().value_or("").size(), 1024u * 1024u) << "no_length " << no_length;
  }
}

TEST_F(FetchText, AnAnswerThatIsNotUtf8CannotBeRead) {
  // A lone \xfc byte is not valid UTF-8, so the text is refused rather than passed on.
  kv_test::write_file(service.folder() / "latin1.json", "{\"packs\": [\"Gr\xfcn\"]}");
  service.set_scenario(serving({{"path", "latin1.json"}}).dump());
  auto latin1 = fetch();
  ASSERT_FALSE(latin1);
  EXPECT_EQ(latin1.error(), "The pack list could not be read.");
}

TEST_F(FetchText, RedirectsAreFollowedOnlyToHttps) {
  json world = serving({{"text", "{\"packs\": []}"}});
  world["files"]["/packs/moved.json"] = {{"text", "{\"packs\": [1]}"}};
  // The index answers with a 302 to a plain-http address on the service itself; a request count of
  // one shows it was not followed.
  world["force"]["/packs/index.json"] = {{"status", 302},
                                         {"headers", {{"Location", service.url() + "/packs/moved.json"}}}};
  service.set_scenario(world.dump());
  auto redirected = fetch();
  ASSERT_FALSE(redirected);
  EXPECT_EQ(redirected.error(), unreachable);
  EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(FetchText, CurlThatCannotStartIsSaidSo) {
  kv_test::TempDir empty;
  kv_test::ScopedEnv env;
  // With PATH set to an empty folder no curl can be found, and the error ends with the system's
  // reason text.
  env.set("PATH", empty.path().string());
  auto failed = fetch();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "curl could not be started: No such file or directory");
}

}  // namespace

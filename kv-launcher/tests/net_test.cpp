/*
 * Tests the launcher's network calls (quote, bearer, login, account, logout, latest and download)
 * against a loopback account service whose behaviour comes from a JSON scenario. The scenario
 * holds one account and one release, and its "force" entries override the answer for a single
 * path. Several tests put a wrapper script named curl first on PATH: one records curl's arguments,
 * and another cuts off curl's standard input. Together the tests check how each status and body
 * becomes an account or a NetError, that secrets stay out of curl's arguments, that loopback
 * requests bypass proxies, and what gets logged.
 */
#include "kelvarn_launcher/net.hpp"
#include "kv_core/log.hpp"
#include "kv_test/account_service.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <system_error>
#include <variant>

namespace kelvarn_launcher::net {

// Lets gtest print a NetError by its text in failure messages; it sits in the same namespace as
// NetError so argument-dependent lookup finds it.
void PrintTo(const NetError& error, std::ostream* os) { *os << "NetError(" << error.text() << ")"; }

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The record that a successful sign-in or account check must return for the scenario's single
// user.
const model::Account ada{"Ada", "ada@example.com"};

// The password is a parameter so that a test can use one full of characters that need escaping;
// the default "pw" is what most tests sign in with.
json scenario(std::string_view password = "pw") {
  return {{"accounts", json::array({{{"username", "Ada"},
                                     {"email", "ada@example.com"},
                                     {"password", password},
                                     {"token", "tok-ada"}}})},
          {"release", {{"version", "1.2.0"}, {"file", "kelvarn.tar.gz"}, {"size", 1234}, {"sha256", "AB12"}}}};
}

// Forces the service's answer for one path.
json forcing(std::string_view path, int status, std::string_view body) {
  json world = scenario();
  // Only the named path is overridden; every other path still answers from the scenario's accounts
  // and release.
  world["force"][std::string(path)] = {{"status", status}, {"body", body}};
  return world;
}

TEST(Net, QuoteEscapesWhatWouldEndOrChangeTheValue) {
  EXPECT_EQ(quote("a\tb\nc\rd\"e\\f g\u00e9"), R"("a\tb\nc\rd\"e\\f g)" "\u00e9\"");
  // bearer produces a whole curl config line, including the quotes and the trailing newline.
  EXPECT_EQ(bearer("tok-1"), "header = \"Authorization: Bearer tok-1\"\n");
}

TEST(Net, SignsInChecksTheAccountAndSignsOut) {
  kv_test::AccountService service(scenario().dump());
  auto welcome = login(service.url(), "ada@example.com", "pw");
  ASSERT_TRUE(welcome) << welcome.error().text();
  EXPECT_EQ(*welcome, (model::Welcome{"tok-ada", ada}));
  EXPECT_EQ(account(service.url(), welcome->token).value_or(model::Account{}), ada);
  logout(service.url(), welcome->token);
  auto after = account(service.url(), welcome->token);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error(), NetError::Expired{});

  const auto requests = service.requests();
  // The four requests are login, account, logout, and the account check after logout.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].headers.at("Content-Type"), "application/json");
  EXPECT_FALSE(requests[0].headers.contains("Authorization"));
  EXPECT_EQ(requests[1].path, "/api/launcher/account");
  EXPECT_EQ(requests[1].headers.at("Authorization"), "Bearer");
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].path, "/api/launcher/logout");
  // Logout is a POST with no body; the token travels only in the header.
  EXPECT_EQ(requests[2].body_length, 0u);
}

TEST(Net, SecretsTravelOnlyOnCurlsStandardInput) {
  // The password mixes a quote, a backslash, a newline, a non-ASCII letter, a tab and braces, all
  // of which would have to be escaped inside a curl config line.
  const std::string password = "p\"a\\s\ns \u00e9\t{1,2}";
  kv_test::AccountService service(scenario(password).dump());
  // A curl that records its arguments before it runs.
  kv_test::TempDir bin;
  // The wrapper appends each argument on its own line to a file named arguments next to itself,
  // then runs the real curl with the same arguments.
  kv_test::write_file(bin / "curl",
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/arguments\"\n"
                      "exec /usr/bin/curl \"$@\"\n");
  fs::permissions(bin / "curl", fs::perms(0755));
  kv_test::ScopedEnv env;
  // Putting the temp folder first on PATH makes the launcher find the wrapper instead of the
  // system curl.
  env.set("PATH", bin.path().string() + ":" + std::getenv("PATH"));

  auto welcome = login(service.url(), "Ada", password);
  ASSERT_TRUE(welcome) << welcome.error().text();
  ASSERT_TRUE(account(service.url(), welcome->token));
  logout(service.url(), welcome->token);

  const std::string arguments = kv_test::read_file(bin / "arguments");
  // -q has to be curl's first argument for curl to skip reading its default config file.
  EXPECT_TRUE(arguments.starts_with("-q\n")) << arguments;
  // "p\"a" is the start of the password, so finding neither it nor the token shows that both
  // reached curl some way other than its argument list.
  EXPECT_EQ(arguments.find("p\"a"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("tok-ada"), std::string::npos) << arguments;
  EXPECT_EQ(service.requests().size(), 3u);
}

TEST(Net, AFailedWriteToCurlsInputIsShownAsItsCause) {
  kv_test::AccountService service(scenario().dump());
  // A curl that hangs up its standard input before reading any of it.
  kv_test::TempDir bin;
  // With stdin taken from /dev/null, nothing ever reads the pipe the launcher writes into.
  kv_test::write_file(bin / "curl", "#!/bin/sh\nexec /usr/bin/curl \"$@\" < /dev/null\n");
  fs::permissions(bin / "curl", fs::perms(0755));
  kv_test::ScopedEnv env;
  env.set("PATH", bin.path().string() + ":" + std::getenv("PATH"));
  // A token longer than a pipe holds: curl must read for all of it to be written.
  const std::string token(1 << 20, 'a');
  // Taking the expected wording from the system's own message for EPIPE keeps the test independent
  // of locale and platform wording.
  const std::string broken_pipe = std::system_category().message(EPIPE);

  auto checked = account(service.url(), token);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), NetError::Text{broken_pipe});

  kv_test::TempDir temp;
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  // download hits the same broken pipe; its error compares equal to a plain string rather than to
  // a NetError.
  auto downloaded = download(service.url(), token, platform, temp / "game.part", 1234, progress, cancel);
  ASSERT_FALSE(downloaded);
  EXPECT_EQ(downloaded.error(), broken_pipe);
}

// One forced answer for /api/launcher/account, along with either the account it should produce or
// the error it should produce.
struct Answer {
  const char* name;
  int status;
  const char* body;
  std::variant<model::Account, NetError> expected;
  friend void PrintTo(const Answer& c, std::ostream* os) { *os << c.name; }
};

class AnswerMapping : public testing::TestWithParam<Answer> {};

TEST_P(AnswerMapping, TurnsEveryAnswerIntoARecordOrASentence) {
  const Answer& c = GetParam();
  kv_test::AccountService service(forcing("/api/launcher/account", c.status, c.body).dump());
  auto got = account(service.url(), "tok-ada");
  if (const auto* expected = std::get_if<model::Account>(&c.expected)) {
    EXPECT_EQ(got.value_or(model::Account{}), *expected);
  } else {
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), std::get<NetError>(c.expected));
  }
}

// The cases encode these rules: a 200 with a full record gives the account and ignores the extra
// "plan" field; a record without email is odd; a 401 carrying the session-over sentence, or no
// JSON at all, means Expired; any other JSON "error" sentence is shown as it stands, whatever the
// status; a bare 4xx names its status; and a bare 5xx, including an HTML error page, counts as
// Offline.
INSTANTIATE_TEST_SUITE_P(
    Net, AnswerMapping,
    testing::Values(
        Answer{"ok", 200, R"({"username":"Ada","email":"ada@example.com","plan":"gold"})", ada},
        Answer{"odd", 200, R"({"username":"Ada"})",
               NetError::Text{"The site sent something odd: missing field `email`"}},
        Answer{"expired", 401, R"({"error":"Your session is over. Please log in again."})", NetError::Expired{}},
        Answer{"refused_sentence", 401, R"({"error":"That password is not right."})",
               NetError::Text{"That password is not right."}},
        Answer{"bare_401", 401, "<h1>401</h1>", NetError::Expired{}},
        Answer{"sentence_4xx", 404, R"({"error":"Gone fishing."})", NetError::Text{"Gone fishing."}},
        Answer{"bare_4xx", 418, "I'm a teapot", NetError::Text{"The site answered 418."}},
        Answer{"bare_499", 499, "<h1>closed</h1>", NetError::Text{"The site answered 499."}},
        Answer{"proxy_error_page_500", 500, "<html><body><h1>500 Internal Server Error</h1></body></html>",
               NetError::Offline{}},
        Answer{"bare_5xx", 503, "<h1>busy</h1>", NetError::Offline{}},
        Answer{"sentence_5xx", 500, R"({"error":"Down for a moment."})", NetError::Text{"Down for a moment."}}));

TEST(Net, AnAnswerOfMoreThan256KiBIsOddAndNotKept) {
  json world = forcing("/api/launcher/account", 200, std::string(1024, 'x'));
  // With repeat set, the 1024-byte body is sent 2048 times, giving 2097152 bytes, which is well
  // past the 262144-byte limit named in the expected error.
  world["force"]["/api/launcher/account"]["repeat"] = 2048;  // 2 MiB
  kv_test::AccountService service(world.dump());
  auto got = account(service.url(), "tok-ada");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), NetError::Text{"The site sent something odd: an answer of more than 262144 bytes"});
}

TEST(Net, PlainHttpToThisMachineTakesNoProxy) {
  // A proxy that would hear the password if curl went through it.
  const int proxy = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(proxy, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is left at zero from the value-initialised address, so bind lets the kernel choose
  // one and getsockname reads it back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(proxy, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(proxy, 8), 0);
  ASSERT_EQ(::getsockname(proxy, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  kv_test::ScopedEnv env;
  // Both spellings of each proxy variable point at the listener, and the no_proxy variables are
  // removed, so nothing in the environment exempts loopback.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"}) env.set(name, proxy_url);
  env.unset("no_proxy");
  env.unset("NO_PROXY");

  kv_test::AccountService service(scenario().dump());
  auto welcome = login(service.url(), "Ada", "pw");
  EXPECT_TRUE(welcome) << welcome.error().text();
  // On a non-blocking socket with no pending connection, accept fails, so a negative result shows
  // that curl never connected to the proxy.
  EXPECT_LT(::accept(proxy, nullptr, nullptr), 0) << "the proxy was called";
  ::close(proxy);
}

TEST(Net, WrongPasswordGivesTheServicesSentence) {
  kv_test::AccountService service(scenario().dump());
  auto welcome = login(service.url(), "Ada", "not it");
  ASSERT_FALSE(welcome);
  EXPECT_EQ(welcome.error(), NetError::Text{"That e-mail address or password is not right."});
}

TEST(Net, TokenThatCouldNotBeSentBackIsABadSignIn) {
  // Each token has a space, a backslash and quote, or is empty, and login must refuse every one of
  // them rather than keep it.
  for (const char* token : {"a b", "a\\\"b", ""}) {
    const json welcome{{"token", token}, {"account", {{"username", "Ada"}, {"email", "a@b"}}}};
    kv_test::AccountService service(forcing("/api/launcher/login", 200, welcome.dump()).dump());
    auto got = login(service.url(), "Ada", "pw");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), NetError::Text{"The site sent a bad sign-in."});
  }
}

TEST(Net, LatestReleaseForThePlatformOrNone) {
  json world = scenario();
  kv_test::AccountService service(world.dump());
  auto release = latest(service.url(), "tok-ada", platform);
  ASSERT_TRUE(release) << release.error().text();
  // The fifth field stays empty because the scenario's release supplies no value for it.
  EXPECT_EQ(*release, (model::Release{"1.2.0", "kelvarn.tar.gz", 1234, "AB12", ""}));
  // The platform name is sent as a query parameter; in this build it is linux.
  EXPECT_EQ(service.requests().back().query, "platform=linux");

  // A platform with no release, and later a 404 from latest, both count as a success with no
  // release rather than an error.
  EXPECT_EQ(latest(service.url(), "tok-ada", "macos").value_or(model::Release{}), std::nullopt);
  world["force"]["/api/launcher/latest"] = {{"status", 404}, {"body", "<h1>Not Found</h1>"}};
  service.set_scenario(world.dump());
  EXPECT_EQ(latest(service.url(), "tok-ada", platform).value_or(model::Release{}), std::nullopt);
}

TEST(Net, UnreachableServiceIsOfflineAndCurlsWordsAreLogged) {
  std::string url;
  {
    kv_test::AccountService stopped(scenario().dump());
    // The service goes out of scope before any call is made, so the URL points at a port where
    // nothing answers.
    url = stopped.url();
  }
  kv_core::log::Capture log;
  auto got = account(url, "tok-ada");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), NetError::Offline{});
  EXPECT_EQ(got.error().text(), "Can't reach Kelvarn. Check your connection.");
  logout(url, "tok-ada");
  const auto lines = log.messages("kelvarn_launcher::net");
  // Three lines are logged: the first is curl's own error text behind a "curl: " prefix, and the
  // last reports that signing out failed with the offline sentence.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("curl: curl: (7) Failed to connect")) << lines[0];
  EXPECT_EQ(lines[2], "signing out: Can't reach Kelvarn. Check your connection.");
}

}  // namespace
}  // namespace kelvarn_launcher::net

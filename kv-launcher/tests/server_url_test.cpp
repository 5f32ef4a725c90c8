#include "kelvarn_launcher/net.hpp"
#include "kv_test/scoped_env.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kelvarn_launcher::net {
namespace {

struct Address {
  std::optional<std::string> setting;  // none: KELVARN_SERVER_URL is unset
  std::string address;                 // what server_url gives, or what it refuses
  // Whether server_url gives an address; when false, address is the text the error message must
  // quote.
  bool accepted;
  // Prints only the setting, so a failing case is reported by its input.
  friend void PrintTo(const Address& c, std::ostream* os) { *os << testing::PrintToString(c.setting); }
};

class ServerUrl : public testing::TestWithParam<Address> {};

TEST_P(ServerUrl, AcceptsHttpsAndPlainHttpToThisMachineOnly) {
  kv_test::ScopedEnv env;
  // Unsetting differs from setting an empty value: the unset case gets the default, while "" is
  // refused.
  GetParam().setting ? env.set("KELVARN_SERVER_URL", *GetParam().setting) : env.unset("KELVARN_SERVER_URL");
  const auto url = server_url();
  if (GetParam().accepted) {
    // value_or turns a wrong refusal into a plain mismatch instead of reading a missing value.
    EXPECT_EQ(url.value_or("(refused)"), GetParam().address);
  } else {
    // The streamed accepted address is evaluated only on failure, and the fatal assert stops
    // before error() is read from an accepted result.
    ASSERT_FALSE(url) << *url;
    EXPECT_EQ(url.error(), "The launcher will not send a password to " + GetParam().address + ".");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Net, ServerUrl,
    testing::Values(Address{std::nullopt, "https://account.kelvarn.invalid", true},
                    Address{"not utf-8 \xff", "https://account.kelvarn.invalid", true},
                    Address{" \u00a0https://kelvarn.example/api//\t\n", "https://kelvarn.example/api", true},
                    Address{"http://localhost:8080/", "http://localhost:8080", true},
                    Address{"http://127.0.0.1:", "http://127.0.0.1:", true},
                    Address{"http://[::1]:9/x", "http://[::1]:9/x", true},
                    Address{"https://", "https:", false},
                    Address{"", "", false},
                    Address{"http://192.168.1.4", "http://192.168.1.4", false},
                    Address{"http://127.0.0.2", "http://127.0.0.2", false},
                    Address{"http://localhost.evil.example", "http://localhost.evil.example", false},
                    Address{"http://localhost:80@evil.example", "http://localhost:80@evil.example", false},
                    Address{"HTTPS://kelvarn.example", "HTTPS://kelvarn.example", false},
                    Address{"https://kelvarn.example/a b", "https://kelvarn.example/a b", false},
                    Address{"https://kelvarn.example/\x7f", "https://kelvarn.example/\x7f", false},
                    Address{"https://kelvarn.example/\u0085x", "https://kelvarn.example/\u0085x", false}));

}  // namespace
}  // namespace kelvarn_launcher::net

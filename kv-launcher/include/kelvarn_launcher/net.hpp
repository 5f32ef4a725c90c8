#pragma once

// The launcher's only way to the account service: every request is a run of
// the system's curl. Secrets (the password, the session token) travel in a
// curl configuration text on its standard input, never on its command line.
// Every call blocks until curl has finished; they run on job threads.

#include "kelvarn_launcher/records.hpp"
#include "kv_core/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvarn_launcher::net {

// The account service the launcher talks to when KELVARN_SERVER_URL is not set.
// A reserved name that never resolves until a real service address is chosen.
inline constexpr std::string_view default_server_url = "https://account.kelvarn.invalid";

// The platform named in the latest-release and download requests.
inline constexpr std::string_view platform = "linux";

// The failure of a service request.
class NetError {
 public:
  // The service no longer accepts the session token.
  struct Expired {};
  // The service could not be reached, or its answer was not an HTTP exchange.
  struct Offline {};
  // Any other failure, as a sentence for the player.
  struct Text {
    std::string sentence;
  };

  NetError(Expired expired) : case_(expired) {}
  NetError(Offline offline) : case_(offline) {}
  NetError(Text text) : case_(std::move(text)) {}

  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(case_);
  }
  // The sentence to show the player.
  std::string text() const;

  bool operator==(const NetError& other) const {
    return case_.index() == other.case_.index() && text() == other.text();
  }

 private:
  std::variant<Expired, Offline, Text> case_;
};

template <class T>
using NetResult = kv_core::Result<T, NetError>;

// What one request brought back.
struct Reply {
  std::uint16_t status = 0;
  std::string body;
};

// The service's base address from KELVARN_SERVER_URL (or the default),
// trimmed and without trailing "/". Only https, or plain http to this very
// machine, is accepted; otherwise the error is the sentence refusing it.
kv_core::Result<std::string> server_url();

// The launcher's data folder: KELVARN_LAUNCHER_DATA as it stands unless it
// is empty, else "KelvarnLauncher" in $XDG_DATA_HOME when that is absolute,
// else in .local/share under HOME, USERPROFILE or the working folder. Not
// created here.
std::filesystem::path launcher_dir();

// Runs curl on the full address with the configuration text on its standard
// input. An answer of more than 256 KiB is an odd one.
NetResult<Reply> call(std::string_view address, std::string_view config);

// The text as one double-quoted value of a curl configuration line.
std::string quote(std::string_view text);

// Whether a session token can be sent back: it is written into a
// configuration line, so it may hold nothing that could end or change that
// line (ASCII letters, digits, "-" and "_" only, at least one).
bool is_plain_token(std::string_view token);

// The configuration line that sends the token as a bearer token.
std::string bearer(std::string_view token);

NetResult<model::Welcome> login(std::string_view base, std::string_view login_name, std::string_view password);
NetResult<model::Account> account(std::string_view base, std::string_view token);
// None when the service has no build for the platform.
NetResult<std::optional<model::Release>> latest(std::string_view base, std::string_view token,
                                                std::string_view platform);
// Failures are only logged.
void logout(std::string_view base, std::string_view token);

// Downloads the release archive of `size` bytes into `part`, resuming after
// the bytes already there; the file never grows past `size`, and one that
// already has is started over. Every 80 ms the file's size is stored into
// `progress` and `cancel` is looked at; setting it stops curl. The error is
// a sentence for the player.
kv_core::Status download(std::string_view base, std::string_view token, std::string_view platform,
                         const std::filesystem::path& part, std::uint64_t size, std::atomic<std::uint64_t>& progress,
                         const std::atomic<bool>& cancel);

}  // namespace kelvarn_launcher::net

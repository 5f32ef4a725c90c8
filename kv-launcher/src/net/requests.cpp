/*
 * Makes the launcher's requests to the account service: sign in, fetch the account, fetch the
 * latest release, and sign out. Each request builds a curl config, sends it through call, and
 * turns the Reply into a record with answer. answer parses only 2xx bodies; other statuses go to
 * refusal, which prefers the service's own error sentence and otherwise judges by the status code.
 */
#include "kelvarn_launcher/net.hpp"

#include "kv_core/log.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace kelvarn_launcher::net {
namespace {

constexpr kv_core::log::Logger requests_logger{"kelvarn_launcher::net"};

std::string address_of(std::string_view base, std::string_view path) { return fmt::format("{}{}", base, path); }

// What a refusal means: the service's own sentence when it sent one.
NetError refusal(const Reply& reply) {
  if (auto complaint = model::read<model::Complaint>(reply.body)) {
    // A 401 counts as an expired sign-in only when the service's sentence asks to log in again;
    // any other sentence is shown as it stands.
    if (reply.status == 401 && complaint->error.find("log in again") != std::string::npos) return NetError::Expired{};
    return NetError::Text{std::move(complaint->error)};
  }
  // Without a readable complaint: 401 means expired, other codes below 500 are shown bare (403
  // gives "The site answered 403."), and 500 or above counts as offline.
  if (reply.status == 401) return NetError::Expired{};
  if (reply.status < 500) return NetError::Text{fmt::format("The site answered {}.", reply.status)};
  return NetError::Offline{};
}

template <class Record>
NetResult<Record> answer(const Reply& reply) {
  // Only 2xx answers are parsed as the record.
  if (reply.status < 200 || reply.status > 299) return kv_core::fail(refusal(reply));
  auto record = model::read<Record>(reply.body);
  if (!record) return kv_core::fail(NetError::Text{fmt::format("The site sent something odd: {}", record.error())});
  return std::move(*record);
}

}  // namespace

bool is_plain_token(std::string_view token) {
  // Letters, digits, "-" and "_" only; an empty token is refused.
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

std::string NetError::text() const {
  if (is<Expired>()) return "Please log in again.";
  if (is<Offline>()) return "Can't reach Kelvarn. Check your connection.";
  // Anything neither Expired nor Offline is Text.
  return std::get<Text>(case_).sentence;
}

NetResult<model::Welcome> login(std::string_view base, std::string_view login_name, std::string_view password) {
  // ordered_json keeps login before password; the replace handler turns invalid UTF-8 into
  // replacement characters instead of throwing.
  const nlohmann::ordered_json body{{"login", login_name}, {"password", password}};
  const std::string config =
      fmt::format("header = {}\ndata-raw = {}\n", quote("Content-Type: application/json"),
                  quote(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
  auto reply = call(address_of(base, "/api/launcher/login"), config);
  if (!reply) return kv_core::fail(std::move(reply).error());
  auto welcome = answer<model::Welcome>(*reply);
  // A token with other characters is refused even when the site answered 200.
  if (welcome && !is_plain_token(welcome->token)) return kv_core::fail(NetError::Text{"The site sent a bad sign-in."});
  return welcome;
}

NetResult<model::Account> account(std::string_view base, std::string_view token) {
  auto reply = call(address_of(base, "/api/launcher/account"), bearer(token));
  if (!reply) return kv_core::fail(std::move(reply).error());
  return answer<model::Account>(*reply);
}

NetResult<std::optional<model::Release>> latest(std::string_view base, std::string_view token,
                                                std::string_view platform) {
  auto reply = call(address_of(base, fmt::format("/api/launcher/latest?platform={}", platform)), bearer(token));
  if (!reply) return kv_core::fail(std::move(reply).error());
  // A 404 means there is no release for this platform, which is an empty result rather than an
  // error.
  if (reply->status == 404) return std::optional<model::Release>();
  auto release = answer<model::Release>(*reply);
  if (!release) return kv_core::fail(std::move(release).error());
  return std::optional<model::Release>(std::move(*release));
}

void logout(std::string_view base, std::string_view token) {
  auto reply = call(address_of(base, "/api/launcher/logout"), fmt::format("{}request = {}\n", bearer(token), quote("POST")));
  // Only a failure to reach the service is logged; the reply's status is not checked.
  if (!reply) requests_logger.warn("signing out: {}", reply.error().text());
}

}  // namespace kelvarn_launcher::net

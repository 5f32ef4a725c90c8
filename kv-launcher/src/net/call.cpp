/*
 * Runs curl as a child process for one request to the account service. The options go to curl's
 * standard input as a config, so a password or token never appears on the command line.
 * --write-out adds a newline and the HTTP status after the body, and call splits these off to
 * build the Reply. quote and bearer build lines of that config.
 */
#include "kelvarn_launcher/net.hpp"

#include "kv_content/store.hpp"
#include "net/curl.hpp"
#include "kv_core/log.hpp"
#include "kv_core/process.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <charconv>

namespace kelvarn_launcher::net {
namespace {

constexpr kv_core::log::Logger logger{"kelvarn_launcher::net"};

// The most bytes of an answer that are read; the records are far smaller.
constexpr std::size_t max_answer_size = 256 * 1024;

// A status code as curl's --write-out gives it; a leading "+" is allowed.
std::optional<std::uint16_t> parse_status(std::string_view text) {
  // Example: "200" gives 200 and "+404" gives 404, while "", "20x" and "70000" (too big for
  // uint16) all give nullopt.
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint16_t status = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return status;
}

}  // namespace

kv_core::process::Command service_curl(std::string_view address) {
  kv_core::process::Command curl = kv_content::store::curl();
  // Plain http addresses get --noproxy "*", so curl takes no proxy from the environment for them.
  if (address.starts_with("http://")) curl.args.insert(curl.args.end(), {"--noproxy", "*"});
  return curl;
}

NetResult<Reply> call(std::string_view address, std::string_view config) {
  kv_core::process::Command curl = service_curl(address);
  // 15 seconds to connect and 60 for the whole request; "-" makes curl read its config from
  // standard input.
  curl.args.insert(curl.args.end(), {"--silent", "--show-error", "--connect-timeout", "15", "--max-time", "60",
                                     "--config", "-", "--write-out", "\n%{http_code}", std::string(address)});
  kv_core::process::RunOptions options;
  options.input = config;
  options.output_limit = max_answer_size;
  auto output = kv_content::store::run_curl(curl, options);
  if (!output) return kv_core::fail(NetError::Text{std::move(output).error()});
  if (output->input_error) return kv_core::fail(NetError::Text{std::move(*output->input_error)});
  // An answer cut off at the limit is refused rather than parsed in part.
  if (output->stopped == kv_core::process::Stop::output_limit) {
    return kv_core::fail(
        NetError::Text{fmt::format("The site sent something odd: an answer of more than {} bytes", max_answer_size)});
  }
  // Curl's own failure is logged with its error output, and the user is told the service could not
  // be reached.
  if (!output->status.success()) {
    logger.warn("curl: {}", kv_core::unicode::trim(kv_core::unicode::to_valid(output->err)));
    return kv_core::fail(NetError::Offline{});
  }

  std::string text = kv_core::unicode::to_valid(output->out);
  // The last newline is the one --write-out added; the body may hold newlines of its own. Example:
  // "{\"a\":1}\n200" splits into the body "{\"a\":1}" and status 200.
  const auto last_break = text.rfind('\n');
  if (last_break == std::string::npos) return kv_core::fail(NetError::Offline{});
  const auto status = parse_status(std::string_view(text).substr(last_break + 1));
  if (!status) return kv_core::fail(NetError::Offline{});
  text.resize(last_break);
  return Reply{*status, std::move(text)};
}

// Escapes tab, newline, carriage return, quote and backslash so the text stays one quoted value in
// a curl config line.
std::string quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c;
    }
  }
  return quoted + '"';
}

std::string bearer(std::string_view token) {
  // The token goes inside a quoted header line of the config.
  return fmt::format("header = {}\n", quote(fmt::format("Authorization: Bearer {}", token)));
}

}  // namespace kelvarn_launcher::net

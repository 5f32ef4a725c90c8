/*
 * Picks the account service address from KELVARN_SERVER_URL, or from default_server_url when that
 * variable is unset or not valid UTF-8. The address is trimmed and stripped of trailing slashes,
 * then accepted only as https with something after the scheme or as plain http to a loopback host,
 * with no whitespace or control characters anywhere.
 */
#include "kelvarn_launcher/net.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>

namespace kelvarn_launcher::net {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain http goes only to this machine: the host, with an optional port
// number after it, must be one of the loopback names.
bool is_loopback_http(std::string_view address) {
  constexpr std::string_view scheme = "http://";
  if (!address.starts_with(scheme)) return false;
  std::string_view authority = address.substr(scheme.size());
  authority = authority.substr(0, authority.find('/'));
  std::string_view host = authority;
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (std::all_of(port.begin(), port.end(), is_digit)) host = authority.substr(0, colon);
  }
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

// The C0 controls, DEL and the C1 controls.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_acceptable(std::string_view address) {
  constexpr std::string_view secure = "https://";
  const bool allowed = (address.starts_with(secure) && address.size() > secure.size()) || is_loopback_http(address);
  const auto chars = kv_core::unicode::chars(address);
  return allowed && std::none_of(chars.begin(), chars.end(),
                                 [](char32_t c) { return kv_core::unicode::is_whitespace(c) || is_control(c); });
}

}  // namespace

kv_core::Result<std::string> server_url() {
  const char* set = std::getenv("KELVARN_SERVER_URL");
  std::string_view address = set && kv_core::unicode::is_valid(set) ? set : default_server_url;
  address = kv_core::unicode::trim(address);
  while (address.ends_with('/')) address.remove_suffix(1);
  if (is_acceptable(address)) return std::string(address);
  // The refusal names the address, so a wrong setting can be spotted.
  return kv_core::fail(fmt::format("The launcher will not send a password to {}.", address));
}

}  // namespace kelvarn_launcher::net

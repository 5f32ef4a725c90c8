#include "selftest/debug_form.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvarn_launcher::selftest {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : kv_core::unicode::chars(text)) {
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      default:
        if (is_control(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          kv_core::unicode::append(out, c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string_view stage_name(model::Stage stage) {
  constexpr std::array<std::string_view, 7> names{"Idle",      "SigningIn", "Checking", "Downloading",
                                                  "Verifying", "Unpacking", "Playing"};
  return names[static_cast<std::size_t>(stage)];
}

std::string debug_form(const std::optional<std::string>& text) {
  if (!text) return "None";
  return fmt::format("Some({})", in_quotes(*text));
}

std::string debug_form(const std::optional<model::Account>& account) {
  if (!account) return "None";
  return fmt::format("Some(Account {{ username: {}, email: {} }})", in_quotes(account->username),
                     in_quotes(account->email));
}

std::string debug_form(const std::optional<model::Installed>& installed) {
  if (!installed) return "None";
  return fmt::format("Some(Installed {{ version: {}, sha256: {}, program: {} }})", in_quotes(installed->version),
                     in_quotes(installed->sha256), in_quotes(installed->program));
}

std::string state_line(std::string_view picture, const model::Model& model) {
  return fmt::format("{}: {}, account {}, installed {}, message {}", picture, stage_name(model.stage),
                     debug_form(model.account), debug_form(model.installed), debug_form(model.message));
}

}  // namespace kelvarn_launcher::selftest

/*
 * Formats model values for the self-test's state lines with fmt. In the record formats, doubled
 * braces print literal braces. state_line puts the picture's name first, then the stage and three
 * optional fields.
 */
#include "selftest/debug_form.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <array>
#include <cstddef>

namespace kelvarn_launcher::selftest {

using kv_core::unicode::debug_quoted;

std::string_view stage_name(model::Stage stage) {
  // Indexed by the stage's numeric value, so the names must follow the order of model::Stage's
  // enumerators.
  constexpr std::array<std::string_view, 7> names{"Idle",      "SigningIn", "Checking", "Downloading",
                                                  "Verifying", "Unpacking", "Playing"};
  return names[static_cast<std::size_t>(stage)];
}

std::string debug_form(const std::optional<std::string>& text) {
  // An absent value prints as None, with no quotes.
  if (!text) return "None";
  return fmt::format("Some({})", debug_quoted(*text));
}

std::string debug_form(const std::optional<model::Account>& account) {
  if (!account) return "None";
  // The {{ and }} print the braces around the record's fields.
  return fmt::format("Some(Account {{ username: {}, email: {} }})", debug_quoted(account->username),
                     debug_quoted(account->email));
}

std::string debug_form(const std::optional<model::Installed>& installed) {
  if (!installed) return "None";
  return fmt::format("Some(Installed {{ version: {}, sha256: {}, program: {} }})", debug_quoted(installed->version),
                     debug_quoted(installed->sha256), debug_quoted(installed->program));
}

std::string state_line(std::string_view picture, const model::Model& model) {
  // Only the account, installed version and message are shown; the stage is printed bare, by its
  // name.
  return fmt::format("{}: {}, account {}, installed {}, message {}", picture, stage_name(model.stage),
                     debug_form(model.account), debug_form(model.installed), debug_form(model.message));
}

}  // namespace kelvarn_launcher::selftest

/*
 * Turns a window keyboard event into the key the UI sees, or none. ui_key first looks up the
 * event's physical key name from actions::key_name in by_fixed_name, then reads the logical key
 * (Enter, Backspace or one typed character), and only then falls back to by_key_cap, the letter or
 * digit on the physical key. Letters come out lower case on every path, so Shift or Caps Lock
 * never changes the UI key.
 */
#include "ui_key.hpp"

#include "kv_core/numeric.hpp"
#include "kv_core/unicode.hpp"
#include "kv_input/actions.hpp"

#include <array>
#include <string_view>

namespace kv_input {
namespace {

using kv_core::ui2d::UiKey;

struct FixedKey {
  std::string_view name;
  UiKey key;
};

// NumpadEnter shares Enter with the main key, and Space becomes the character ' ' rather than a
// key kind of its own.
constexpr std::array<FixedKey, 15> fixed_keys{{
    {"Backspace", {UiKey::Backspace}},
    {"Enter", {UiKey::Enter}},
    {"NumpadEnter", {UiKey::Enter}},
    {"Space", {UiKey::Char, U' '}},
    {"Tab", {UiKey::Tab}},
    {"Delete", {UiKey::Delete}},
    {"End", {UiKey::End}},
    {"Home", {UiKey::Home}},
    {"PageDown", {UiKey::PageDown}},
    {"PageUp", {UiKey::PageUp}},
    {"ArrowDown", {UiKey::Down}},
    {"ArrowLeft", {UiKey::Left}},
    {"ArrowRight", {UiKey::Right}},
    {"ArrowUp", {UiKey::Up}},
    {"Escape", {UiKey::Escape}},
}};

constexpr UiKey character(char32_t c) { return {UiKey::Char, c}; }

constexpr bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr char32_t to_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

std::optional<UiKey> by_fixed_name(std::string_view name) {
  // Only "F" followed by one or two digits is read as a function key. A number outside 1 to 12,
  // such as F13, falls through to the table, finds nothing and gives none.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    const auto number = kv_core::numeric::parse_decimal<unsigned>(name.substr(1));
    if (number && *number >= 1 && *number <= 12) return UiKey{UiKey::F, 0, static_cast<std::uint8_t>(*number)};
  }
  for (const FixedKey& row : fixed_keys)
    if (row.name == name) return row.key;
  return std::nullopt;
}

// The letter or digit printed on the physical key.
std::optional<UiKey> by_key_cap(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  // A four-character name such as "KeyQ" gives 'q', because the cap letter is lowered.
  if (name->size() == 4 && name->starts_with("Key") && is_ascii_letter(name->back()))
    return character(to_lower(name->back()));
  if (name->size() == 6 && name->starts_with("Digit") && is_ascii_digit(name->back())) return character(name->back());
  return std::nullopt;
}

}  // namespace

std::optional<UiKey> ui_key(const WindowEvent::Keyboard& event) {
  const std::optional<std::string_view> name = event.code ? actions::key_name(*event.code) : std::nullopt;
  if (name)
    if (const auto key = by_fixed_name(*name)) return key;

  if (const auto* named = std::get_if<NamedKey>(&event.logical)) {
    if (*named == NamedKey::enter) return UiKey{UiKey::Enter};
    if (*named == NamedKey::backspace) return UiKey{UiKey::Backspace};
    return by_key_cap(name);
  }

  // Otherwise the logical key holds text, and it must be exactly one code point. next moves end
  // past the first one, so any rest, as in "ab", leaves end short of the size.
  const std::string& text = std::get<std::string>(event.logical);
  if (text.empty()) return std::nullopt;
  std::size_t end = 0;
  const char32_t c = kv_core::unicode::next(text, end);
  if (end != text.size()) return std::nullopt;
  if (c == U'\n' || c == U'\r') return UiKey{UiKey::Enter};
  if (is_ascii_letter(c)) return character(to_lower(c));
  if (is_ascii_digit(c) || c == U' ') return character(c);
  // Other text, such as an accented letter typed on KeyE, still yields the cap 'e'. On a key with
  // no letter or digit cap the result is none.
  return by_key_cap(name);
}

}  // namespace kv_input

/*
 * Resolves which key each action is bound to from the player's options, finds actions that share a
 * key, and turns key names into labels for the menu. `binding_of` is the single rule for a usable
 * binding: `conflicts` and `resolve_bindings` both go through it, so a broken or missing option
 * falls back the same way everywhere.
 */
#include "kv_input/actions.hpp"

namespace kv_input::actions {
namespace {

struct KeyLabel {
  std::string_view name;
  std::string_view label;
};

// Keys whose name reads badly as it stands, searched before the prefix rules.
constexpr std::array<KeyLabel, 39> key_labels{{
    {"None", "Not bound"},
    {"ShiftLeft", "Left Shift"},
    {"ShiftRight", "Right Shift"},
    {"ControlLeft", "Left Control"},
    {"ControlRight", "Right Control"},
    {"AltLeft", "Left Option"},
    {"AltRight", "Right Option"},
    {"SuperLeft", "Left Command"},
    {"SuperRight", "Right Command"},
    {"ArrowUp", "Up Arrow"},
    {"ArrowDown", "Down Arrow"},
    {"ArrowLeft", "Left Arrow"},
    {"ArrowRight", "Right Arrow"},
    {"CapsLock", "Caps Lock"},
    {"PageUp", "Page Up"},
    {"PageDown", "Page Down"},
    {"Backquote", "`"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Backslash", "\\"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
    {"IntlBackslash", "Extra \\"},
    {"IntlRo", "Ro"},
    {"IntlYen", "Yen"},
    {"Lang1", "Kana"},
    {"Lang2", "Eisu"},
    {"NumpadAdd", "Keypad +"},
    {"NumpadSubtract", "Keypad -"},
    {"NumpadMultiply", "Keypad *"},
    {"NumpadDivide", "Keypad /"},
    {"NumpadDecimal", "Keypad ."},
    {"NumpadEnter", "Keypad Enter"},
    {"NumpadEqual", "Keypad ="},
}};

// Indexed like `mouse_button_names`, so the same position gives a button's name and its label.
constexpr std::array<std::string_view, 5> mouse_button_labels{"Left Click", "Right Click", "Middle Click",
                                                              "Mouse Button 4", "Mouse Button 5"};

// Undo and redo form their own group: they may share a key with other actions, but not with each
// other's group.
bool is_undo_or_redo(std::size_t index) {
  return index == static_cast<std::size_t>(Action::undo) || index == static_cast<std::size_t>(Action::redo);
}

}  // namespace

// Pause always keeps its default key. A custom entry that is empty or equals `unbound` leaves the
// action unbound. A name that `parse_key` cannot read falls back to the default rather than to
// unbound.
std::string_view binding_of(const kv_core::options::Options& options, Action action) {
  const ActionInfo& row = info(action);
  const auto custom = options.key_bindings.find(row.id);
  if (custom == options.key_bindings.end() || action == Action::pause) return row.default_key;
  const std::string_view name = custom->second;
  if (name.empty() || name == unbound) return unbound;
  return parse_key(name).kind == Binding::none ? row.default_key : name;
}

std::vector<std::pair<Action, Action>> conflicts(const kv_core::options::Options& options) {
  // Every binding is worked out once up front, so each pair below compares plain names.
  std::array<std::string_view, action_count> names;
  for (std::size_t i = 0; i < action_count; ++i) names[i] = binding_of(options, static_cast<Action>(i));

  std::vector<std::pair<Action, Action>> pairs;
  // Each pair is reported once as (i, j) with i < j. Unbound actions never conflict, even with
  // each other.
  for (std::size_t i = 0; i + 1 < action_count; ++i) {
    if (names[i] == unbound) continue;
    for (std::size_t j = i + 1; j < action_count; ++j)
      if (is_undo_or_redo(i) == is_undo_or_redo(j) && names[j] == names[i])
        pairs.emplace_back(static_cast<Action>(i), static_cast<Action>(j));
  }
  return pairs;
}

// The table comes before the prefix rules, so "NumpadAdd" reads "Keypad +" and not "Keypad Add".
// After it: mouse button names, then prefixes, e.g. "Numpad5" gives "Keypad 5", "KeyA" gives "A",
// "Digit1" gives "1". Any other name is shown as it stands.
std::string key_label(std::string_view name) {
  for (const KeyLabel& row : key_labels)
    if (row.name == name) return std::string(row.label);
  for (std::size_t button = 0; button < mouse_button_names.size(); ++button)
    if (name == mouse_button_names[button]) return std::string(mouse_button_labels[button]);
  if (name.starts_with("Numpad")) return "Keypad " + std::string(name.substr(6));
  if (name.starts_with("Key")) return std::string(name.substr(3));
  if (name.starts_with("Digit")) return std::string(name.substr(5));
  return std::string(name);
}

Bindings resolve_bindings(const kv_core::options::Options& options) {
  // Keeps a copy of the raw option map next to the resolved keys.
  Bindings bindings{options.key_bindings, {}};
  for (std::size_t i = 0; i < action_count; ++i)
    bindings.resolved[i] = parse_key(binding_of(options, static_cast<Action>(i)));
  return bindings;
}

}  // namespace kv_input::actions

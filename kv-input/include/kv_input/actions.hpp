#pragma once

// Everything a player can bind to a key or a mouse button, with the defaults,
// the key names that bindings are written in and the words shown for them.
//
// Bindings travel as key name text, never as codes: the options record maps
// action ids to key names ("KeyW", "MouseLeft", "None"), holding only the
// bindings that differ from the default, and each reader resolves the name
// when it needs it:
//
//   const Binding jump = parse_key(binding_of(options, Action::jump));
//
// Key names are the W3C UI Events `code` values. A key code is the key's
// number among the window's physical keys; only the keys of `key_names` can
// be bound, other keys have codes outside it and never show up here.

#include "kv_core/options.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_input::actions {

// A bindable action, by its index in `action_table`.
enum class Action : std::uint8_t {
  forward,
  back,
  left,
  right,
  jump,
  sneak,
  sprint,
  toggle_fly,
  attack,
  use,
  pick_block,
  drop,
  swap_hands,
  tool_menu,
  undo,
  redo,
  hotbar_1,
  hotbar_2,
  hotbar_3,
  hotbar_4,
  hotbar_5,
  hotbar_6,
  hotbar_7,
  hotbar_8,
  hotbar_9,
  hotbar_next,
  hotbar_previous,
  inventory,
  chat,
  command,
  player_list,
  emote,
  pause,
  perspective,
  zoom,
  hide_gui,
  screenshot,
  debug,
};

inline constexpr std::size_t action_count = 38;

struct ActionInfo {
  std::string_view id;     // the key of the options record's binding map
  std::string_view label;  // shown in the key-binding list
  std::string_view default_key;
  std::uint8_t group;  // the key-binding list's heading, 0 to 4
};

inline constexpr std::array<ActionInfo, action_count> action_table{{
    {"forward", "Walk forwards", "KeyW", 0},
    {"back", "Walk backwards", "KeyS", 0},
    {"left", "Step left", "KeyA", 0},
    {"right", "Step right", "KeyD", 0},
    {"jump", "Jump, or fly up", "Space", 0},
    {"sneak", "Sneak, or fly down", "ShiftLeft", 0},
    {"sprint", "Sprint", "ControlLeft", 0},
    {"toggle_fly", "Start or stop flying", "KeyG", 0},
    {"attack", "Break or hit", "MouseLeft", 1},
    {"use", "Place or use", "MouseRight", 1},
    {"pick_block", "Pick block", "MouseMiddle", 1},
    {"drop", "Drop item", "KeyQ", 1},
    {"swap_hands", "Swap hands", "KeyF", 1},
    {"tool_menu", "Tool settings", "KeyR", 1},
    {"undo", "Undo (with Ctrl or Cmd)", "KeyZ", 1},
    {"redo", "Redo (with Ctrl or Cmd)", "KeyY", 1},
    {"hotbar_1", "Hotbar slot 1", "Digit1", 2},
    {"hotbar_2", "Hotbar slot 2", "Digit2", 2},
    {"hotbar_3", "Hotbar slot 3", "Digit3", 2},
    {"hotbar_4", "Hotbar slot 4", "Digit4", 2},
    {"hotbar_5", "Hotbar slot 5", "Digit5", 2},
    {"hotbar_6", "Hotbar slot 6", "Digit6", 2},
    {"hotbar_7", "Hotbar slot 7", "Digit7", 2},
    {"hotbar_8", "Hotbar slot 8", "Digit8", 2},
    {"hotbar_9", "Hotbar slot 9", "Digit9", 2},
    {"hotbar_next", "Next slot", "None", 2},
    {"hotbar_previous", "Previous slot", "None", 2},
    {"inventory", "Open satchel", "KeyE", 3},
    {"chat", "Chat", "KeyT", 3},
    {"command", "Type a command", "Slash", 3},
    {"player_list", "Show players", "Tab", 3},
    {"emote", "Emote", "KeyB", 3},
    {"pause", "Pause", "Escape", 3},
    {"perspective", "Change camera", "F5", 4},
    {"zoom", "Zoom", "KeyC", 4},
    {"hide_gui", "Hide the interface", "F1", 4},
    {"screenshot", "Take a screenshot", "F2", 4},
    {"debug", "Show world details", "F3", 4},
}};

constexpr const ActionInfo& info(Action action) { return action_table[static_cast<std::size_t>(action)]; }

struct KeyName {
  std::uint8_t code;
  std::string_view name;
};

// The keys that can be bound, in the order every search goes through them.
inline constexpr std::array<KeyName, 113> key_names{{
    {19, "KeyA"},          {20, "KeyB"},          {21, "KeyC"},          {22, "KeyD"},
    {23, "KeyE"},          {24, "KeyF"},          {25, "KeyG"},          {26, "KeyH"},
    {27, "KeyI"},          {28, "KeyJ"},          {29, "KeyK"},          {30, "KeyL"},
    {31, "KeyM"},          {32, "KeyN"},          {33, "KeyO"},          {34, "KeyP"},
    {35, "KeyQ"},          {36, "KeyR"},          {37, "KeyS"},          {38, "KeyT"},
    {39, "KeyU"},          {40, "KeyV"},          {41, "KeyW"},          {42, "KeyX"},
    {43, "KeyY"},          {44, "KeyZ"},          {5, "Digit0"},         {6, "Digit1"},
    {7, "Digit2"},         {8, "Digit3"},         {9, "Digit4"},         {10, "Digit5"},
    {11, "Digit6"},        {12, "Digit7"},        {13, "Digit8"},        {14, "Digit9"},
    {159, "F1"},           {160, "F2"},           {161, "F3"},           {162, "F4"},
    {163, "F5"},           {164, "F6"},           {165, "F7"},           {166, "F8"},
    {167, "F9"},           {168, "F10"},          {169, "F11"},          {170, "F12"},
    {171, "F13"},          {172, "F14"},          {173, "F15"},          {174, "F16"},
    {175, "F17"},          {176, "F18"},          {177, "F19"},          {178, "F20"},
    {62, "Space"},         {63, "Tab"},           {57, "Enter"},         {114, "Escape"},
    {52, "Backspace"},     {53, "CapsLock"},      {60, "ShiftLeft"},     {61, "ShiftRight"},
    {55, "ControlLeft"},   {56, "ControlRight"},  {50, "AltLeft"},       {51, "AltRight"},
    {58, "SuperLeft"},     {59, "SuperRight"},    {82, "ArrowUp"},       {79, "ArrowDown"},
    {80, "ArrowLeft"},     {81, "ArrowRight"},    {76, "Insert"},        {72, "Delete"},
    {75, "Home"},          {73, "End"},           {78, "PageUp"},        {77, "PageDown"},
    {0, "Backquote"},      {45, "Minus"},         {15, "Equal"},         {2, "BracketLeft"},
    {3, "BracketRight"},   {1, "Backslash"},      {48, "Semicolon"},     {47, "Quote"},
    {4, "Comma"},          {46, "Period"},        {49, "Slash"},         {16, "IntlBackslash"},
    {17, "IntlRo"},        {18, "IntlYen"},       {66, "Lang1"},         {67, "Lang2"},
    {84, "Numpad0"},       {85, "Numpad1"},       {86, "Numpad2"},       {87, "Numpad3"},
    {88, "Numpad4"},       {89, "Numpad5"},       {90, "Numpad6"},       {91, "Numpad7"},
    {92, "Numpad8"},       {93, "Numpad9"},       {94, "NumpadAdd"},     {113, "NumpadSubtract"},
    {109, "NumpadMultiply"}, {100, "NumpadDivide"}, {99, "NumpadDecimal"}, {101, "NumpadEnter"},
    {102, "NumpadEqual"},
}};

// Mouse buttons 0 to 4: left, right, middle, back (the fourth) and forward (the fifth).
inline constexpr std::array<std::string_view, 5> mouse_button_names{"MouseLeft", "MouseRight", "MouseMiddle",
                                                                     "Mouse4", "Mouse5"};

// The key name of an unbound action.
inline constexpr std::string_view unbound = "None";

// A key name resolved.
struct Binding {
  enum Kind : std::uint8_t { key, mouse, none };

  Kind kind = none;
  std::uint8_t code = 0;  // the key code, or the mouse button 0 to 4

  friend bool operator==(Binding, Binding) = default;
};

// The binding a key name stands for, matched byte for byte; none for
// "None" and for any text that names no key or mouse button.
constexpr Binding parse_key(std::string_view name) {
  for (std::size_t button = 0; button < mouse_button_names.size(); ++button)
    if (name == mouse_button_names[button]) return {Binding::mouse, static_cast<std::uint8_t>(button)};
  for (const KeyName& key : key_names)
    if (key.name == name) return {Binding::key, key.code};
  return {};
}

// The name of a bindable key; none for a code that cannot be bound.
constexpr std::optional<std::string_view> key_name(std::uint8_t code) {
  for (const KeyName& key : key_names)
    if (key.code == code) return key.name;
  return std::nullopt;
}

using BindingMap = decltype(kv_core::options::Options::key_bindings);

// The key name bound to an action: the player's own when it names a key or
// a mouse button, "None" when it is empty or "None", otherwise the default.
// Pause is always on Escape. Views the options record or the tables.
std::string_view binding_of(const kv_core::options::Options& options, Action action);

// Every pair of actions bound to the same key, ordered by the first, then by
// the second. Undo and redo go with Control or Command, so they are compared
// with each other only.
std::vector<std::pair<Action, Action>> conflicts(const kv_core::options::Options& options);

// The words shown for a key name: "Left Shift", "Q", "Keypad 7", "Right Click".
std::string key_label(std::string_view name);

struct Bindings {
  BindingMap custom;                              // the options record's own map
  std::array<Binding, action_count> resolved{};  // by action index
};

// Every action's binding, resolved once.
Bindings resolve_bindings(const kv_core::options::Options& options);

}  // namespace kv_input::actions

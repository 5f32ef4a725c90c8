/*
 * Checks the actions module: which actions clash on one key, how a custom binding falls back to
 * the action's default, the labels shown for key names, the key name table and its codes, the
 * default of each action, and resolve_bindings. Each test builds its options with `with`, which
 * fills only key_bindings and leaves everything else at its defaults.
 */
#include "kv_input/actions.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace actions = kv_input::actions;
using actions::Action;
using actions::Binding;
using kv_core::options::Options;
using namespace std::string_view_literals;

// Each pair puts a key name under an action id in key_bindings.
Options with(std::initializer_list<std::pair<const char*, const char*>> bindings) {
  Options options;
  for (const auto& [id, key] : bindings) options.key_bindings.emplace(id, key);
  return options;
}

using Pairs = std::vector<std::pair<Action, Action>>;

TEST(Actions, ConflictsPairActionsOnTheSameKey) {
  struct Case {
    Options options;
    Pairs expected;
  };
  // hotbar_next and chat are moved onto KeyE while inventory stays on its default there, so all
  // three pairs appear.
  const Case cases[] = {
      {{}, {}},  // the defaults differ, and the two unbound slots are no conflict
      {with({{"drop", "KeyW"}}), {{Action::forward, Action::drop}}},
      {with({{"undo", "KeyW"}}), {}},  // undo and redo go with Control
      {with({{"undo", "KeyY"}}), {{Action::undo, Action::redo}}},
      {with({{"hotbar_next", "KeyE"}, {"chat", "KeyE"}}),
       {{Action::hotbar_next, Action::inventory},
        {Action::hotbar_next, Action::chat},
        {Action::inventory, Action::chat}}},
      {with({{"hotbar_next", "None"}, {"hotbar_previous", ""}}), {}},
  };
  // EXPECT_EQ on the vectors also checks the order of the pairs, not only which pairs appear.
  for (const Case& c : cases) EXPECT_EQ(actions::conflicts(c.options), c.expected);
}

TEST(Actions, BindingOfFallsBackToTheDefaultForUnknownNames) {
  struct Case {
    const char* action_id;
    const char* custom;
    Action action;
    std::string_view expected;
  };
  // Names that do not parse exactly, such as "keyw", "Mouse6" or "KeyW " with its trailing space,
  // keep the default. "" and "None" both unbind, except for pause.
  const Case cases[] = {
      {"forward", "KeyI", Action::forward, "KeyI"}, {"attack", "Mouse5", Action::attack, "Mouse5"},
      {"pause", "KeyP", Action::pause, "Escape"},  // pause never moves off Escape
      {"pause", "None", Action::pause, "Escape"},   {"forward", "keyw", Action::forward, "KeyW"},
      {"jump", "Mouse6", Action::jump, "Space"},    {"jump", "", Action::jump, "None"},
      {"jump", "None", Action::jump, "None"},       {"jump", "KeyW ", Action::jump, "Space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.custom);
    EXPECT_EQ(actions::binding_of(with({{c.action_id, c.custom}}), c.action), c.expected);
  }
  // With no custom entry the default applies, and that default can itself be "None".
  EXPECT_EQ(actions::binding_of({}, Action::hotbar_next), "None");
  EXPECT_EQ(actions::binding_of({}, Action::debug), "F3");
}

TEST(Actions, KeyLabels) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"None", "Not bound"},
      {"NumpadAdd", "Keypad +"},
      {"Numpad0", "Keypad 0"},
      {"BracketLeft", "["},
      {"Backquote", "`"},
      {"Backslash", "\\"},
      {"IntlBackslash", "Extra \\"},
      {"KeyQ", "Q"},
      {"Digit4", "4"},
      {"F5", "F5"},
      {"Space", "Space"},
      {"AltLeft", "Left Option"},
      {"MouseRight", "Right Click"},
      {"Mouse4", "Mouse Button 4"},
      {"NumpadEnter", "Keypad Enter"},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(actions::key_label(name), label) << name;
}

TEST(Actions, KeyNamesAndCodesAreUniqueAndParseBack) {
  std::set<std::string_view> names;
  std::set<int> codes;
  // Each row's name and code must be unique, and parse_key and key_name must turn one into the
  // other in both directions.
  for (const actions::KeyName& key : actions::key_names) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_TRUE(codes.insert(key.code).second) << key.name;
    EXPECT_EQ(actions::parse_key(key.name), (Binding{Binding::key, key.code})) << key.name;
    EXPECT_EQ(actions::key_name(key.code), key.name);
  }
  EXPECT_EQ(actions::key_names.front().name, "KeyA");
  // These exact codes make the test fail if the table's numbering shifts, and 54 must stay a code
  // without a name.
  EXPECT_EQ(actions::parse_key("KeyA").code, 19);
  EXPECT_EQ(actions::parse_key("F20").code, 178);
  EXPECT_EQ(actions::parse_key("NumpadSubtract").code, 113);
  EXPECT_EQ(actions::key_name(54), std::nullopt);

  for (std::size_t button = 0; button < actions::mouse_button_names.size(); ++button)
    EXPECT_EQ(actions::parse_key(actions::mouse_button_names[button]), (Binding{Binding::mouse, std::uint8_t(button)}));
  // Parsing is exact: wrong case, the trailing NUL kept by the sv literal, a leading space or a
  // button past the last name all give none.
  for (const std::string_view none : {"None"sv, ""sv, "keya"sv, "Mouse6"sv, "KeyA\0"sv, " KeyA"sv})
    EXPECT_EQ(actions::parse_key(none).kind, Binding::none) << none;
}

TEST(Actions, EveryDefaultKeyResolves) {
  std::set<std::string_view> ids;
  // Action ids must be unique, and every default must be "None" or parse to a key or button.
  for (const actions::ActionInfo& row : actions::action_table) {
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    EXPECT_TRUE(row.default_key == "None" || actions::parse_key(row.default_key).kind != Binding::none) << row.id;
  }
}

TEST(Actions, ResolveBindingsCopiesTheMapAndResolvesEachAction) {
  const Options options = with({{"jump", "MouseMiddle"}, {"chat", ""}, {"zoom", "Bogus"}});
  const actions::Bindings bindings = actions::resolve_bindings(options);
  EXPECT_EQ(bindings.custom, options.key_bindings);
  // An empty name unbinds chat, and an unknown name leaves zoom on its default KeyC. forward is
  // absent from the map and resolves to KeyW.
  EXPECT_EQ(bindings.resolved[std::size_t(Action::jump)], (Binding{Binding::mouse, 2}));
  EXPECT_EQ(bindings.resolved[std::size_t(Action::chat)].kind, Binding::none);
  EXPECT_EQ(bindings.resolved[std::size_t(Action::zoom)], actions::parse_key("KeyC"));
  EXPECT_EQ(bindings.resolved[std::size_t(Action::forward)], actions::parse_key("KeyW"));
}

}  // namespace

/*
 * Tests key-binding options. set_binding stores into options.key_bindings only when a key differs
 * from the action's default. The KeyBindings screen takes a captured key from
 * ui.shared().captured_key on its next draw, marks keys bound to two actions, keeps the Pause row
 * fixed and asks through Confirm before Reset All. KeysRun finds a row's key text as the first
 * text right of its label on the same line. The last two tests check how PadLayout labels controls
 * and how its screen closes.
 */
#include "kv_core/options.hpp"
#include "kv_input/actions.hpp"
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/keys.hpp"
#include "kv_ui/menus/pad.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kv_ui_test;
using kv_input::actions::Action;
using kv_ui::UiActionKind;
using kv_ui::menus::options::keys::KeyBindings;
using kv_ui::menus::options::keys::set_binding;
using Bindings = std::map<std::string, std::string, std::less<>>;

// The enum's underlying value indexes the action table that set_binding takes.
constexpr std::size_t index(Action action) { return static_cast<std::size_t>(action); }

struct KeysRun : ScreenRunner {
  KeysRun() {
    view.size = {800, 800};  // every row in view
    // The reset icon is registered 9 × 9 so that picture_bounds can find it in a frame.
    registry.gui("ui_icon_reset", 9, 9);
    open(std::make_unique<KeyBindings>(false));
  }
  std::optional<Seen<Paint::Text>> text(std::string_view shown) { return find_text(frame(), shown); }
  // The key text of an action's row, right of its label.
  std::optional<Seen<Paint::Text>> key_of(std::string_view label) {
    const std::optional<Seen<Paint::Text>> row = text(label);
    if (!row) return std::nullopt;
    for (const Seen<Paint::Text>& t : seen<Paint::Text>(frame()))
      if (std::abs(t.paint.position[1] - row->paint.position[1]) <= 1 && t.paint.position[0] > row->paint.position[0])
        return t;
    return std::nullopt;
  }
  // The key text, empty when the row is not drawn.
  std::string key_text(std::string_view label) {
    const std::optional<Seen<Paint::Text>> key = key_of(label);
    return key ? std::string(key->paint.text) : std::string();
  }
  Call click_key(std::string_view label, std::uint8_t button = 0) {
    const std::optional<Seen<Paint::Text>> key = key_of(label);
    EXPECT_TRUE(key) << label;
    // When the key is missing, EXPECT_TRUE records the failure and an empty Call comes back, so
    // the test goes on.
    return key ? click(key->paint.position[0] + 2, key->paint.position[1] + 3, button) : Call{};
  }
  bool reset_shown() { return picture_bounds(frame(), "ui_icon_reset").has_value(); }
};

// Setting W, forward's default, removes the entry. Setting None on forward is stored, since it
// differs from W. A new key replaces an old one, and pause's default stores nothing. Setting None
// on hotbar_next removes its entry, so None is its default.
TEST(SetBinding, StoresOnlyWhatDiffersFromTheDefault) {
  const struct {
    Action action;
    std::string_view key;
    Bindings before, after;
  } cases[] = {
      {Action::forward, "KeyW", {{"forward", "KeyK"}}, {}},
      {Action::forward, "None", {}, {{"forward", "None"}}},
      {Action::forward, "KeyK", {{"forward", "KeyJ"}}, {{"forward", "KeyK"}}},
      {Action::pause, "KeyP", {}, {}},
      {Action::hotbar_next, "None", {{"hotbar_next", "KeyN"}}, {}},
  };
  for (const auto& c : cases) {
    kv_core::options::Options options;
    options.key_bindings = c.before;
    set_binding(options, index(c.action), c.key);
    EXPECT_EQ(options.key_bindings, c.after) << kv_input::actions::info(c.action).id << " " << c.key;
  }
}

TEST(KeyBindings, ACapturedKeyIsStoredOnTheNextPass) {
  KeysRun run;
  ASSERT_EQ(run.key_text("Walk forwards"), "W");
  EXPECT_FALSE(run.reset_shown());
  // Clicking a key only asks the host to capture; the row shows "> press <" until a key arrives.
  EXPECT_EQ(run.click_key("Walk forwards").requests(), (Actions{{UiActionKind::CaptureKey}}));
  run.draw();
  EXPECT_EQ(run.key_text("Walk forwards"), "> press <");
  EXPECT_TRUE(run.text("Press a key or mouse button. Escape cancels."));
  EXPECT_TRUE(run.text("Cancel"));

  // With a capture running, the next draw stores the key, reports options_changed and clears
  // captured_key. The new key shows on the draw after, and the reset icon appears because the
  // binding now differs from the default.
  run.ui.shared().captured_key = "KeyK";
  EXPECT_EQ(run.draw().requests(), options_changed);
  EXPECT_EQ(run.options.key_bindings, (Bindings{{"forward", "KeyK"}}));
  EXPECT_FALSE(run.ui.shared().captured_key);
  run.draw();
  EXPECT_EQ(run.key_text("Walk forwards"), "K");
  EXPECT_TRUE(run.reset_shown());
}

// A key delivered while nothing is being captured is cleared without being stored.
TEST(KeyBindings, AKeyWithNothingBeingCapturedIsDropped) {
  KeysRun run;
  run.ui.shared().captured_key = "KeyK";
  EXPECT_TRUE(run.draw().requests().empty());
  EXPECT_TRUE(run.options.key_bindings.empty());
  EXPECT_FALSE(run.ui.shared().captured_key);
}

TEST(KeyBindings, BackAndCancelEndACaptureAndKeepTheScreen) {
  for (const bool by_back : {true, false}) {
    KeysRun run;
    run.click_key("Jump, or fly up");
    run.draw();
    // Back and Cancel both send StopCapture and leave the stack alone. The old key stays, and a
    // later Back closes the screen.
    const Call ended = by_back ? run.back() : run.click("Cancel");
    EXPECT_EQ(ended.requests(), (Actions{{UiActionKind::StopCapture}})) << by_back;
    EXPECT_TRUE(ended.stack.none()) << by_back;
    run.draw();
    EXPECT_EQ(run.key_text("Jump, or fly up"), "Space");
    EXPECT_EQ(run.back().stack, (StackChange{1, {}})) << "nothing captured: back closes";
  }
}

TEST(KeyBindings, ASecondaryClickUnbindsAndTheResetButtonRebinds) {
  KeysRun run;
  // Button 1 unbinds by storing "None".
  EXPECT_EQ(run.click_key("Step left", 1).requests(), options_changed);
  EXPECT_EQ(run.options.key_bindings, (Bindings{{"left", "None"}}));
  run.draw();
  EXPECT_EQ(run.key_text("Step left"), "Not bound");
  ASSERT_TRUE(run.reset_shown());
  const Rect reset = *picture_bounds(run.frame(), "ui_icon_reset");
  // The reset icon restores the default by erasing the entry.
  EXPECT_EQ(run.click(reset.x + 2, reset.y + 2).requests(), options_changed);
  EXPECT_TRUE(run.options.key_bindings.empty());
}

TEST(KeyBindings, SharedKeysAreMarked) {
  KeysRun run;
  // Binding left to W makes it share forward's key, so both rows carry the marker prefix before
  // "W". The note about marked keys hides during a capture.
  run.options.key_bindings = {{"left", "KeyW"}};
  run.draw();
  EXPECT_EQ(run.key_text("Walk forwards"), "\u00A7c! W");
  EXPECT_EQ(run.key_text("Step left"), "\u00A7c! W");
  EXPECT_EQ(run.key_text("Jump, or fly up"), "Space");
  EXPECT_TRUE(run.text("! marks keys that do two things."));

  run.click_key("Jump, or fly up");
  run.draw();
  EXPECT_FALSE(run.text("! marks keys that do two things."));
  EXPECT_TRUE(run.text("Press a key or mouse button. Escape cancels."));
}

TEST(KeyBindings, ThePauseRowIsFixed) {
  KeysRun run;
  // Scrolling down, then 60 frames of 0.05 s each, 3 s in all, for the list to settle.
  run.wheel(400, 400, -60);  // down to the menu keys
  for (int frame = 0; frame < 60; ++frame) {
    run.advance(0.05);
    run.draw();
  }
  const std::optional<Seen<Paint::Text>> pause = run.key_of("Pause");
  ASSERT_TRUE(pause);
  // The Pause key text is drawn disabled, and neither button changes it.
  EXPECT_EQ(pause->paint.color, kv_ui::style::disabled);
  EXPECT_TRUE(run.click_key("Pause").requests().empty());
  EXPECT_TRUE(run.click_key("Pause", 1).requests().empty());
  EXPECT_TRUE(run.options.key_bindings.empty());
  EXPECT_EQ(run.click_key("Emote", 1).requests(), options_changed) << "the row above it is in view and takes clicks";
}

TEST(KeyBindings, ResetAllAsksFirstAndEmptiesTheMap) {
  KeysRun run;
  // With nothing bound differently, Reset All is drawn disabled and a click pushes nothing.
  EXPECT_EQ(run.text("Reset All...")->paint.color, kv_ui::style::disabled);
  EXPECT_TRUE(run.click("Reset All...").stack.none());

  run.options.key_bindings = {{"drop", "KeyW"}, {"jump", "KeyJ"}};
  run.draw();
  // With bindings set, Reset All pushes a Confirm. Confirming empties the map and pops the
  // Confirm, leaving one screen.
  EXPECT_EQ(run.click("Reset All...").stack, (StackChange{0, {typeid(kv_ui::menus::confirm::Confirm)}}));
  run.draw();
  EXPECT_TRUE(run.text("Reset All Keys?"));
  EXPECT_EQ(run.click("Reset").requests(), options_changed);
  EXPECT_TRUE(run.options.key_bindings.empty());
  EXPECT_EQ(run.ui.stack().size(), 1u);
}

TEST(PadLayout, ControlLabels) {
  using kv_ui::menus::options::pad::pad_control_label;
  const struct {
    std::string_view control, shown;
  } cases[] = {
      {"A", "\uE000"},
      {"RT", "\uE007"},
      {"LB / RB", "\uE004 \uE005"},
      {"Menu", "\uE00A Menu"},
      {"Right stick click", "\uE008 Right stick click"},
      {"D-pad up", "D-pad up"},
      {"Left stick", "Left stick"},
  };
  // Short control names become a glyph alone, and a slash pair becomes two glyphs split by a
  // space. Menu and the stick click keep their name after a glyph, and the others stay as they
  // are.
  for (const auto& c : cases) EXPECT_EQ(pad_control_label(c.control), c.shown) << c.control;
}

TEST(PadLayout, ListsTheControlsAndCloses) {
  ScreenRunner run;
  run.view.size = {800, 800};
  run.open(std::make_unique<kv_ui::menus::options::pad::PadLayout>(false));
  const std::optional<Seen<Paint::Text>> control = find_text(run.frame(), "\uE000");
  const std::optional<Seen<Paint::Text>> action = find_text(run.frame(), "Jump (twice to fly)");
  ASSERT_TRUE(control && action);
  EXPECT_EQ(control->paint.color, kv_ui::style::highlight);
  // The control glyph is drawn in the highlight colour on the same baseline as its action, and
  // Done pops the screen.
  EXPECT_EQ(control->paint.position[1], action->paint.position[1]);
  EXPECT_EQ(run.click("Done").stack, (StackChange{1, {}}));
}

}  // namespace

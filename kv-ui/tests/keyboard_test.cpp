/*
 * Tests the on-screen keyboard that cx.keyboard draws into a 205 × 100 board. KeyboardState holds
 * Shift and the page, and TextField receives the typed text. Keys are pressed by clicking the
 * centres that key_centre works out, and gamepad shortcuts by pad buttons. The last test checks
 * how wide_key_label chooses, by width, between a gamepad glyph label and a plain one.
 */
#include "harness.hpp"

#include "kv_core/unicode.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::cx::Cx;
using kv_ui::widgets::keyboard::KeyboardState;
using kv_ui::widgets::keyboard::wide_key_label;
using kv_ui::widgets::text_field::TextField;
using Actions = std::vector<UiAction>;

// A 205 × 100 keyboard at (10, 20): keys 20 × 20 from x = 12.
constexpr Rect board{10, 20, 205, 100};

// Row 1, column 0 gives (12 + 10, 20 + 20 + 10) = (22, 50).
std::array<float, 2> key_centre(int row, int column) {
  return {12 + 20 * static_cast<float>(column) + 10, 20 + 20 * static_cast<float>(row) + 10};
}

class Keyboard : public testing::Test {
 protected:
  void open() {
    // state and field are fixture members captured by reference, so Shift, the page and the text
    // last across passes.
    h.open([&](Cx& cx) { cx.keyboard(state, board, field); });
  }
  void press(int row, int column) {
    const auto [x, y] = key_centre(row, column);
    h.click(x, y);
  }

  Harness h;
  KeyboardState state;
  TextField field;
};

TEST_F(Keyboard, KeysFillTheRectangleCentred) {
  open();
  const auto& items = h.ui.state().previous_items;
  // Item 39 is row 3, column 9: x 12 + 9 × 20 = 192, y 80. Shift is 40 wide and Space 80 wide, and
  // sorting the ids before adjacent_find shows that no two keys share an id.
  ASSERT_EQ(items.size(), 44u);  // 40 character keys, then Shift, page, Space and Erase
  EXPECT_EQ(items[0].rect, (Rect{12, 20, 20, 20}));
  EXPECT_EQ(items[39].rect, (Rect{192, 80, 20, 20}));
  EXPECT_EQ(items[40].rect, (Rect{12, 100, 40, 20}));
  EXPECT_EQ(items[42].rect, (Rect{92, 100, 80, 20}));  // Space at x + 82
  std::vector<kv_ui::state::WidgetId> ids;
  for (const auto& item : items) ids.push_back(item.id);
  std::ranges::sort(ids);
  EXPECT_EQ(std::ranges::adjacent_find(ids), ids.end());
}

// Shift stays on after a letter and does not change "-". On the symbol page it changes nothing,
// and each of the four presses ticks once.
TEST_F(Keyboard, ShiftMakesCapitalsOnTheLetterPageOnly) {
  state.shift = true;
  open();
  press(1, 0);  // q
  press(2, 9);  // -
  EXPECT_EQ(field.text, "Q-");
  EXPECT_TRUE(state.shift);  // typing keeps it
  state.symbols = true;
  press(1, 0);  // /
  press(3, 3);  // ?
  EXPECT_EQ(field.text, "Q-/?");
  EXPECT_EQ(h.actions(), Actions(4, sound("ui.tick")));
}

// Wide keys span columns, so column 2 hits the page key and column 5 hits Space. Erase removes the
// "@", leaving the space, and all five presses tick.
TEST_F(Keyboard, BottomRowKeys) {
  open();
  press(4, 0);  // Shift
  EXPECT_TRUE(state.shift);
  press(4, 2);  // the page key
  EXPECT_TRUE(state.symbols);
  press(4, 5);  // Space
  press(1, 1);  // @
  press(4, 9);  // Erase
  EXPECT_EQ(field.text, " ");
  EXPECT_EQ(h.actions(), Actions(5, sound("ui.tick")));
}

// A name-only field paints the refused characters disabled and ignores them when pressed, with no
// sound, while "~" stays white and is typed.
TEST_F(Keyboard, ANameFieldDisablesWhatANameCannotHold) {
  field.name_only = true;
  state.symbols = true;
  open();
  const auto labels = paints_of<Paint::Text>(h.draw());
  const auto color_of = [&](std::string_view key) { return std::ranges::find(labels, key, &Paint::Text::text)->color; };
  for (const std::string_view refused : {"@", "[", "]", "{", "}", "\""})
    EXPECT_EQ(color_of(refused), kv_ui::style::disabled) << refused;
  EXPECT_EQ(color_of("~"), kv_ui::style::white);

  press(1, 1);  // @
  press(1, 4);  // [
  press(3, 0);  // "
  EXPECT_EQ(field.text, "");
  EXPECT_TRUE(h.actions().empty());
  press(1, 2);  // ~
  EXPECT_EQ(field.text, "~");
}

// Pad 6 toggles Shift without a sound, pad 7 types a space and pad 8 erases, ticking even when
// nothing is left. The keyboard takes these events, so cx.event() is null afterwards; pad 1 moves
// the focus and is left for others.
TEST_F(Keyboard, GamepadShortcuts) {
  field.set("ab");
  bool left_for_others = false;
  h.open([&](Cx& cx) {
    cx.keyboard(state, board, field);
    left_for_others = cx.event() != nullptr;
  });
  h.pad(6);
  EXPECT_TRUE(state.shift);
  EXPECT_FALSE(left_for_others);
  EXPECT_TRUE(h.actions().empty());  // Shift is silent
  h.pad(7);
  EXPECT_EQ(field.text, "ab ");
  for (int i = 0; i < 4; ++i) h.pad(8);  // the last two erase nothing, and still tick
  EXPECT_EQ(field.text, "");
  EXPECT_FALSE(left_for_others);
  EXPECT_EQ(h.actions(), Actions(5, sound("ui.tick")));
  h.pad(1);  // moves the focus: not the keyboard's
  EXPECT_TRUE(left_for_others);
}

TEST_F(Keyboard, ShownInDrawAndEventPasses) {
  bool shown_in_event = false;
  h.open([&](Cx& cx) {
    cx.keyboard(state, board, field);
    if (!cx.drawing()) shown_in_event = cx.shared.keyboard_shown;
  });
  // keyboard_shown is set after the draw pass and is also visible in the event pass.
  EXPECT_TRUE(h.ui.keyboard_shown());
  h.pad(0);
  EXPECT_TRUE(shown_in_event);
}

TEST(WideKeyLabel, TheGamepadGlyphWhenItFits) {
  Harness h;
  std::string glyph;
  kv_core::unicode::append(glyph, U'\uE004');
  const float long_width = static_cast<float>(h.font->width(glyph + " Shift"));
  const float short_width = static_cast<float>(h.font->width(glyph + " \u2191"));
  ASSERT_LT(short_width, long_width);
  struct Case {
    std::uint8_t mode;
    float key_width;
    std::string label;
  };
  // A label is used only if the key is at least 4 pixels wider than it. At long + 4 the full glyph
  // form fits. At long + 3 the shorter arrow form still fits, because integer widths put short at
  // most long − 1. At short + 3 only plain "Shift" remains, and touch mode always uses it.
  for (const Case& c :
       {Case{kv_ui::input_mode::pad, long_width + 4, glyph + " Shift"},
        Case{kv_ui::input_mode::pad, long_width + 3, glyph + " \u2191"},
        Case{kv_ui::input_mode::pad, short_width + 3, "Shift"}, Case{kv_ui::input_mode::touch, 100, "Shift"}}) {
    h.input_mode = c.mode;
    EXPECT_EQ(wide_key_label(h.view(), *h.font, U'\uE004', "Shift", "\u2191", c.key_width), c.label) << c.key_width;
  }
}

}  // namespace

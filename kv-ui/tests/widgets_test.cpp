/*
 * Tests the widgets a screen draws through Cx, run in a Harness. Each test opens a screen whose
 * on_run draws the widget, then sends pointer, key and pad events. It checks the images and texts
 * painted, the value bound to the widget, how many clicks or changes were returned, and the sounds
 * queued as actions.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;

// The shared widget rectangle: x 10 to 110 and y 10 to 30, so (20, 20) lies inside it.
constexpr Rect area{10, 10, 100, 20};

// A disabled button draws the off image with grey text. It is not recorded in previous_items,
// which keeps focus from reaching it, and a click on it returns nothing and plays no sound.
TEST(Button, ADisabledButtonIsGreyUnreachableAndNeverClicked) {
  Harness h;
  int clicks = 0;
  h.open([&](Cx& cx) { clicks += cx.button_if(1, area, "Play", false); });
  const auto& list = h.draw();
  EXPECT_EQ(image_names(list).front(), "ui_button_off");
  EXPECT_EQ(paints_of<Paint::Text>(list).at(0).color.abgr(), 0xFF887C82u);
  EXPECT_TRUE(h.ui.state().previous_items.empty());
  h.click(20, 20);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(h.actions().empty());
}

// Button 0 is the primary one. Buttons 1 and 2 neither click nor play ui.click.
TEST(Button, OnlyAPrimaryClickCounts) {
  for (const std::uint8_t button : {0, 1, 2}) {
    Harness h;
    int clicks = 0;
    h.open([&](Cx& cx) { clicks += cx.button(1, area, "Play"); });
    h.click(20, 20, button);
    EXPECT_EQ(clicks, button == 0 ? 1 : 0);
    EXPECT_EQ(h.actions(), button == 0 ? std::vector<UiAction>{sound("ui.click")} : std::vector<UiAction>{});
  }
}

// The button image follows the pointer: plain with no pointer, hover after a move onto it, down
// while pressed.
TEST(Button, PicturesFollowThePointer) {
  Harness h;
  h.open([&](Cx& cx) { cx.button(1, area, "Play"); });
  EXPECT_EQ(image_names(h.draw()).front(), "ui_button");
  h.move(20, 20);
  EXPECT_EQ(image_names(h.draw()).front(), "ui_button_hover");
  h.down(20, 20);
  const auto& list = h.draw();
  EXPECT_EQ(image_names(list).front(), "ui_button_down");
  EXPECT_EQ(paints_of<Paint::Text>(list).at(0).position[1], 17);  // pressed in by a pixel
}

// Each click flips the bound bool, and the label ends in ": On" or ": Off" to show the current
// value.
TEST(Toggle, FlipsAndShowsItsState) {
  Harness h;
  bool music = false;
  h.open([&](Cx& cx) { cx.toggle(1, area, "Music", music); });
  EXPECT_EQ(texts(h.draw()), std::vector<std::string_view>{"Music: Off"});
  h.click(20, 20);
  EXPECT_TRUE(music);
  EXPECT_EQ(texts(h.draw()), std::vector<std::string_view>{"Music: On"});
}

TEST(Cycle, Clicks) {
  struct Case {
    const char* name;
    std::size_t start;
    std::uint8_t button;
    bool shift;
    std::size_t end;
  };
  const Case cases[] = {
      {"primary steps on", 0, 0, false, 1},   {"secondary steps back", 0, 1, false, 2},
      {"shift steps back", 1, 0, true, 0},    {"middle steps on", 2, 2, false, 0},
      {"past the end is clamped first", 9, 0, false, 0},
  };
  // With three choices, stepping wraps round. Secondary from 0 lands on 2, and middle from 2 lands
  // on 0. An index of 9 is first held at the last index, 2, and one step on then wraps to 0.
  const std::string_view choices[] = {"Easy", "Normal", "Hard"};
  for (const Case& c : cases) {
    Harness h;
    std::size_t index = c.start;
    int changes = 0;
    h.open([&](Cx& cx) { changes += cx.cycle(1, area, "Difficulty", choices, index); });
    // The second argument of key marks shift as held, and the harness keeps that for the click
    // that follows.
    if (c.shift) h.key(UiKey{UiKey::Char, U'x'}, true);
    h.click(20, 20, c.button);
    EXPECT_EQ(index, c.end) << c.name;
    // Each case changes the index once and plays one ui.click.
    EXPECT_EQ(changes, 1) << c.name;
    EXPECT_EQ(h.actions(), std::vector<UiAction>{sound("ui.click")}) << c.name;
  }
}

// An empty text shows only the choice. Otherwise the label reads "text: choice".
TEST(Cycle, ShowsTheChoiceAloneWithoutAText) {
  Harness h;
  std::size_t index = 1;
  const std::string_view choices[] = {"Easy", "Normal"};
  h.open([&](Cx& cx) {
    cx.cycle(1, area, "", choices, index);
    cx.cycle(2, {10, 40, 150, 20}, "Difficulty", choices, index);
  });
  EXPECT_EQ(texts(h.draw()), (std::vector<std::string_view>{"Normal", "Difficulty: Normal"}));
}

TEST(Cycle, PadStepsWhileFocused) {
  Harness h;
  std::size_t index = 0;
  const std::string_view choices[] = {"Easy", "Normal", "Hard"};
  h.open([&](Cx& cx) { cx.cycle(1, area, "Difficulty", choices, index); });
  // Tab gives the focus to the cycle, the only item. Pad button 2 then steps back from 0 to 2, and
  // pad button 3 steps on from 2, wrapping to 0.
  h.key(UiKey::Tab);
  h.pad(2);
  EXPECT_EQ(index, 2u);
  h.pad(3);
  EXPECT_EQ(index, 0u);
}

TEST(Cycle, PadSideButtonsStepItRatherThanMoveTheFocusAway) {
  Harness h;
  std::size_t left = 0, right = 0;
  const std::string_view choices[] = {"Easy", "Normal", "Hard"};
  h.open([&](Cx& cx) {
    cx.cycle(1, area, "Left", choices, left);
    // The second cycle sits 4 to the right of the first.
    cx.cycle(2, {area.x + area.w + 4, area.y, area.w, area.h}, "Right", choices, right);
  });
  h.key(UiKey::Tab);
  // Two steps on take Left from 0 to 2. Right stays at 0, so the side button did not move the
  // focus to it.
  h.pad(3);
  h.pad(3);
  EXPECT_EQ(left, 2u);
  EXPECT_EQ(right, 0u);
}

TEST(TabStrip, PadPagesRoundAndPlaysThePageSound) {
  Harness h;
  std::size_t index = 1;
  const std::string_view labels[] = {"Game", "Packs"};
  bool changed = false;
  h.open([&](Cx& cx) { changed |= cx.tab_strip(1, {0, 0, 200, 20}, labels, index); });
  // Pad button 7 pages from index 1 to 0 with only two labels, and plays ui.page rather than
  // ui.click.
  h.pad(7);
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(changed);
  EXPECT_EQ(h.actions(), std::vector<UiAction>{sound("ui.page")});
}

TEST(TabStrip, ClickingTheSelectedTabIsSilent) {
  Harness h;
  std::size_t index = 0;
  const std::string_view labels[] = {"Game", "Packs"};
  int changes = 0;
  h.open([&](Cx& cx) { changes += cx.tab_strip(1, {0, 0, 200, 20}, labels, index); });
  // Clicking the tab already selected changes nothing and stays silent. Clicking the other tab
  // changes the index once.
  h.click(50, 10);
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(h.actions().empty());
  h.click(150, 10);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(h.actions(), std::vector<UiAction>{sound("ui.page")});
  // With the pointer moved away, no tab is hovered: the unselected first tab draws as ui_button
  // and the selected last one as ui_button_on.
  h.move(0, 100);
  const std::vector<std::string_view> names = image_names(h.draw());
  EXPECT_EQ(names.front(), "ui_button");
  EXPECT_EQ(names.back(), "ui_button_on");
}

// A slider from 0 to 100 over x 10 to 110; its knob is 8 wide, so the value
// is (x - 14) / 92 of the way.
struct SliderFixture {
  Harness h;
  float value = 50;
  float step;
  // The lambda captures this and reads step every frame, so the fixture must not be copied or
  // moved once built.
  explicit SliderFixture(float step, std::uint8_t mode = kv_ui::input_mode::mouse) : step(step) {
    h.input_mode = mode;
    h.open([this](Cx& cx) { cx.slider(1, {10, 10, 100, 20}, "Volume", value, 0, 100, this->step); });
  }
};

// With step 0, each arrow moves the value by 5 over the 0 to 100 range, and a repeated key counts
// like a fresh press.
TEST(Slider, ArrowsMoveByAStep) {
  SliderFixture s(0);
  s.h.key(UiKey::Tab);
  s.h.key(UiKey::Right);
  EXPECT_EQ(s.value, 55);
  s.h.key(UiKey::Left, false, true);  // repeats count
  s.h.key(UiKey::Left);
  EXPECT_EQ(s.value, 45);
  EXPECT_EQ(s.h.ui.state().focus, 1u);  // never moved by Left and Right
  // Drains the actions queued so far, so the check below sees only the last key.
  s.h.actions();
  s.value = 100;
  // At 100, Right leaves the value held at the top but still plays one ui.tick.
  s.h.key(UiKey::Right);
  EXPECT_EQ(s.value, 100);
  EXPECT_EQ(s.h.actions(), std::vector<UiAction>{sound("ui.tick")});
}

TEST(Slider, MouseDragsSnapToSteps) {
  SliderFixture s(10);
  // Pressing at x 60 gives (60 − 14) / 92 = 0.5 of the way, which is the current 50.
  s.h.down(60, 20);
  s.h.move(44, 20);  // 30 / 92 of the way: 32.6, snapped to 30
  EXPECT_EQ(s.value, 30);
  s.h.up(90, 20);  // 82.6: 80, with click feedback
  EXPECT_EQ(s.value, 80);
  EXPECT_EQ(s.h.actions(), std::vector<UiAction>{sound("ui.click")});
}

// In touch mode, a finger that moves more up than sideways from its press point is not treated as
// a slider drag. The move to (70, 0) is 10 sideways and 20 up.
TEST(Slider, AFingerMovingMostlyUpLeavesTheValue) {
  SliderFixture s(0, kv_ui::input_mode::touch);
  s.h.down(60, 20, 0, true, 3);
  s.h.move(70, 0, true, 3);
  s.h.draw();
  EXPECT_EQ(s.value, 50);
  s.h.move(90, 5, true, 3);  // now more sideways than up
  EXPECT_NE(s.value, 50);
}

TEST(IconButton, ALongPressShowsTheTooltipAndDoesNotClick) {
  Harness h;
  h.input_mode = kv_ui::input_mode::touch;
  int clicks = 0;
  h.open([&](Cx& cx) { clicks += cx.icon_button(1, {100, 100, 20, 20}, "ui_icon_search", "Search"); });
  h.down(110, 110, 0, true, 5);
  // Half a second held is long enough for the tooltip to show.
  h.clock += 0.5;
  const auto& list = h.draw();
  EXPECT_EQ(texts(list), std::vector<std::string_view>{"Search"});
  const auto tip = paints_of<Paint::Image>(list).back();
  EXPECT_EQ(tip.name_text(), "ui_tooltip");
  EXPECT_LT(tip.rect.y, 100);  // anchored above the button
  h.up(110, 110, 0, true, 5);
  // Letting go after the long press gives no click.
  EXPECT_EQ(clicks, 0);
}

// Hovering with the mouse shows the tooltip beside the pointer. The 32 × 32 icon is centred in the
// 40 × 40 button, 4 in from each edge.
TEST(IconButton, TheTooltipFollowsTheMouse) {
  Harness h;
  h.open([&](Cx& cx) { cx.icon_button(1, {100, 100, 40, 40}, "ui_icon_search", "Search"); });
  h.move(110, 110);
  const auto& list = h.draw();
  const auto images = paints_of<Paint::Image>(list);
  const auto icon = std::ranges::find(images, "ui_icon_search", &Paint::Image::name_text);
  ASSERT_NE(icon, images.end());
  EXPECT_EQ(icon->rect, (Rect{104, 104, 32, 32}));  // twice its size on a wide button
  const auto tip = std::ranges::find(images, "ui_tooltip", &Paint::Image::name_text);
  ASSERT_NE(tip, images.end());
  // x 122 lies 12 to the right of the pointer at 110.
  EXPECT_EQ(tip->rect.x, 122);
}

}  // namespace

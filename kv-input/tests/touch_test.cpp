/*
 * Tests the touch controls of the input: where the pad and buttons go on a phone-sized view, which
 * way the pad points for a touch point, and how touches fed as window events become taps, view
 * steering, UI pointer events or button actions. The Fingers fixture sends down, move and up
 * through Input::window_event and reads the queued UI events back as texts from ui_events.hpp, so
 * a test can compare a whole queue at once. The "#n" in those texts is a serial that the input
 * gives each UI pointer, not the touch id. The mouse's pointer is #0.
 */
#include "kv_core/options.hpp"
#include "kv_input/input.hpp"
#include "kv_input/touch.hpp"
#include "ui_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv_core::ui2d::Rect;
using kv_input::HostFlags;
using kv_input::Input;
using kv_input::Settings;
using kv_input::Tap;
using kv_input::View;
using kv_input::WindowEvent;
using kv_input::actions::Action;
using kv_input::touch::TouchButton;
using Events = std::vector<std::string>;
using Touch = WindowEvent::Touch;
using Buttons = std::vector<std::pair<TouchButton, Rect>>;

// 400 × 300 GUI pixels at one point per GUI pixel: k = 1. The default
// heads-up display is a hotbar at (41, 262, 317, 37) and a satchel button at
// (363, 262, 37, 37); the pad and the lower buttons are lifted above them.
View phone() { return {.width = 400, .height = 300, .gui_scale = 1, .scale_factor = 1}; }

// The action's bit in touch_actions, which holds one bit per action at the position of its enum
// value.
std::uint64_t bit(Action action) { return std::uint64_t{1} << static_cast<unsigned>(action); }

TEST(TouchLayout, DefaultHudOfAPhone) {
  const auto hud = kv_input::touch::default_hud(phone());
  EXPECT_EQ(hud[0], (Rect{41, 262, 317, 37}));
  EXPECT_EQ(hud[1], (Rect{363, 262, 37, 37}));
}

TEST(TouchLayout, RightAndLeftHanded) {
  const auto hud = kv_input::touch::default_hud(phone());
  const Buttons top_row{{TouchButton::chat, {126, 4, 44, 44}},
                        {TouchButton::emote, {178, 4, 44, 44}},
                        {TouchButton::pause, {230, 4, 44, 44}}};
  struct Case {
    bool left_handed;
    Rect pad;
    Buttons lower;
  };
  // Left-handed mirrors the pad and lower buttons across the 400-wide view. The pad moves from x
  // 10 to 400 − 10 − 144 = 246, jump from 324 to 400 − 324 − 64 = 12, and sneak from 330 to 400 −
  // 330 − 52 = 18. The top row stays where it is.
  for (const Case& c : {Case{false,
                             {10, 112, 144, 144},
                             {{TouchButton::jump, {324, 130, 64, 64}}, {TouchButton::sneak, {330, 204, 52, 52}}}},
                        Case{true,
                             {246, 112, 144, 144},
                             {{TouchButton::jump, {12, 130, 64, 64}}, {TouchButton::sneak, {18, 204, 52, 52}}}}}) {
    Settings settings;
    settings.left_handed = c.left_handed;
    const auto layout = kv_input::touch::layout(phone(), settings, HostFlags{}, hud);
    Buttons expected = c.lower;
    // Buttons come out with the lower ones first and the top row after them, so the order is part
    // of what is compared.
    expected.insert(expected.end(), top_row.begin(), top_row.end());
    EXPECT_EQ(layout.k, 1);
    EXPECT_EQ(layout.pad, c.pad) << c.left_handed;
    EXPECT_EQ(layout.buttons, expected) << c.left_handed;
  }
}

TEST(TouchLayout, CrosshairAndToolButtons) {
  Settings settings;
  settings.crosshair = true;
  HostFlags flags{};
  flags[kv_input::host_flag::tool_settings] = true;
  const auto layout = kv_input::touch::layout(phone(), settings, flags, kv_input::touch::default_hud(phone()));
  // The eight buttons are jump and sneak, then attack and use from the crosshair, then tool_menu
  // from the host flag, then the three of the top row.
  ASSERT_EQ(layout.buttons.size(), 8u);
  EXPECT_EQ(layout.buttons[2], (std::pair{TouchButton::attack, Rect{254, 134, 56, 56}}));
  EXPECT_EQ(layout.buttons[3], (std::pair{TouchButton::use, Rect{254, 200, 56, 56}}));
  EXPECT_EQ(layout.buttons[4], (std::pair{TouchButton::tool_menu, Rect{333, 72, 46, 46}}));
}

TEST(TouchLayout, NoScaleYetCountsAsOnePointPerPixel) {
  // A scale factor of zero has to give k = 1 rather than a zero scale, and a one-pixel width
  // squeezes the estimated hotbar.
  const View narrow{.width = 1, .height = 100, .gui_scale = 1, .scale_factor = 0};
  EXPECT_EQ(kv_input::touch::layout(narrow, Settings{}, HostFlags{}, {}).k, 1);
  // A cell of 44 at first, cut to the width and then raised to the floor of 12.
  EXPECT_EQ(kv_input::touch::default_hud(narrow)[0], (Rect{-55, 85, 110, 14}));
}

TEST(TouchLayout, PadDirection) {
  const Rect pad{0, 0, 90, 90};  // centre 45, 45; dead circle 9
  struct Case {
    std::array<float, 2> at;
    std::int8_t forward, sideways;
  };
  // Screen up is forward and rightward gives sideways −1. (45, 37) lies 8 from the centre, inside
  // the dead circle of 9, so it gives no direction. The diagonals set both axes at once.
  for (const Case& c : {Case{{45, 37}, 0, 0}, Case{{45, 0}, 1, 0}, Case{{90, 40}, 0, -1}, Case{{0, 45}, 0, 1},
                        Case{{45, 90}, -1, 0}, Case{{80, 10}, 1, -1}, Case{{10, 80}, -1, 1}}) {
    const auto direction = kv_input::touch::pad_direction(pad, c.at);
    EXPECT_EQ(direction.forward, c.forward) << c.at[0] << "," << c.at[1];
    EXPECT_EQ(direction.sideways, c.sideways) << c.at[0] << "," << c.at[1];
  }
}

class Fingers : public testing::Test {
 protected:
  // Every test starts on the phone view with touch controls on, so touch events go through the
  // finger logic.
  Fingers() {
    input.view = phone();
    input.touch_controls = true;
  }

  void down(std::uint64_t id, float x, float y) { input.window_event(Touch{Touch::started, {x, y}, id}); }
  void move(std::uint64_t id, float x, float y) { input.window_event(Touch{Touch::moved, {x, y}, id}); }
  void up(std::uint64_t id, float x, float y) { input.window_event(Touch{Touch::ended, {x, y}, id}); }
  Events events() { return kv_input_test::take_events(input); }

  Input input;
};

// Moving by (6, 8) is exactly 10, which still counts as a tap. The tap records the pointer serial
// and the touch-down position. With the crosshair on, no tap is recorded, but the pointer events
// are queued all the same. The second round reuses touch id 1 and gets serial #2.
TEST_F(Fingers, AShortTouchOnTheFreeAreaIsATap) {
  for (const bool crosshair : {false, true}) {
    input.settings.crosshair = crosshair;
    input.taps.clear();
    down(1, 200, 60);
    move(1, 206, 68);  // exactly 10 away
    up(1, 206, 68);
    const std::vector<Tap> taps{{input.pointer_serial, {200, 60}}};
    EXPECT_EQ(input.taps, crosshair ? std::vector<Tap>{} : taps);
    EXPECT_EQ(input.look_finger, std::nullopt);
  }
  EXPECT_EQ(events(), (Events{"down 0 touch 200,60 #1", "move touch 206,68 #1", "up 0 touch 206,68 #1",
                              "down 0 touch 200,60 #2", "move touch 206,68 #2", "up 0 touch 206,68 #2"}));
}

// look_delta is measured from the touch-down point: from (200, 60) to (215, 58) it is (15, −2).
// Finger 2 also moved far, by 20, but only the first finger to pass the threshold steers the view.
// Dragged fingers leave no taps.
TEST_F(Fingers, AFartherMoveSteersTheViewWithOneFingerOnly) {
  down(1, 200, 60);
  down(2, 250, 70);
  move(1, 210.5f, 60);
  move(2, 270, 70);  // also far, but the view is taken
  move(1, 215, 58);
  EXPECT_EQ(input.look_finger, 1u);
  EXPECT_EQ(input.look_delta, (std::array<float, 2>{15, -2}));
  EXPECT_EQ(input.fingers[1].state, kv_input::touch::free_state::dragging);
  up(1, 215, 58);
  up(2, 270, 70);
  EXPECT_EQ(input.look_finger, std::nullopt);
  EXPECT_TRUE(input.taps.empty());
}

// (200, 280) lies inside the estimated hotbar (41, 262, 317, 37). Once the host supplies
// hud_rects, the estimate is no longer used: (200, 281) becomes a free-area finger and (20, 20) a
// UI pointer. Both kinds still queue pointer events.
TEST_F(Fingers, TheHeadsUpDisplayTakesItsFingersAsUiPointers) {
  down(1, 200, 280);  // on the estimated hotbar
  EXPECT_EQ(input.fingers.at(0).role, kv_input::touch::Role::ui_pointer);
  input.hud_rects = std::vector<Rect>{{0, 0, 60, 60}};  // the host's own, in place of the estimate
  down(2, 200, 281);
  down(3, 20, 20);
  EXPECT_EQ(input.fingers.at(1).role, kv_input::touch::Role::free_area);
  EXPECT_EQ(input.fingers.at(2).role, kv_input::touch::Role::ui_pointer);
  EXPECT_EQ(events(), (Events{"down 0 touch 200,280 #1", "down 0 touch 200,281 #2", "down 0 touch 20,20 #3"}));
}

// Jump, a hold button, sets its bit at touch-down, and chat, a tap button, sets its bit only on
// lift. Each press also sets a vibration of 0.5. Button fingers queue no UI events.
TEST_F(Fingers, AHoldButtonPressesAtOnceAndATapButtonOnLift) {
  down(1, 350, 160);  // jump
  EXPECT_EQ(input.touch_actions, bit(Action::jump));
  EXPECT_EQ(input.vibration, 0.5f);
  input.touch_actions = 0;
  input.vibration.reset();

  down(2, 140, 20);  // chat
  EXPECT_EQ(input.touch_actions, 0u);
  up(2, 140, 20);
  EXPECT_EQ(input.touch_actions, bit(Action::chat));
  EXPECT_EQ(input.vibration, 0.5f);
  EXPECT_TRUE(events().empty());
}

TEST_F(Fingers, ATapButtonLiftedFarOutsideDoesNotFire) {
  // The chat button spans x 126 to 170; lifts count within 10 of it.
  for (const auto& [x, fires] : {std::pair{116.0f, true}, std::pair{115.0f, false}}) {
    input.touch_actions = 0;
    down(1, 140, 20);
    up(1, x, 20);
    EXPECT_EQ(input.touch_actions != 0, fires) << x;
  }
}

TEST_F(Fingers, ASecondFingerOnAHeldPadIsSpare) {
  // The pad's centre is (82, 184), so (82, 130) points forward. A second touch inside a pad
  // already held becomes spare, and pad fingers queue no UI events.
  down(1, 82, 130);  // above the pad's centre
  down(2, 82, 200);
  ASSERT_EQ(input.fingers.size(), 2u);
  EXPECT_EQ(input.fingers[0].role, kv_input::touch::Role::pad);
  EXPECT_EQ(input.fingers[1].role, kv_input::touch::Role::spare);
  EXPECT_EQ(input.touch_actions, bit(Action::forward));
  EXPECT_TRUE(events().empty());
}

TEST_F(Fingers, LosingFocusCancelsTheMouseAndTheFreeAreaFinger) {
  down(1, 82, 130);
  down(2, 200, 60);
  move(2, 230, 60);
  // Drains the queue so that the check below sees only what losing focus adds.
  events();
  // Losing focus cancels the mouse pointer #0 and the free-area finger and drops every finger. The
  // pad finger sends no cancel event because it never queued any pointer events.
  input.window_event(WindowEvent::Focus{false});
  EXPECT_EQ(events(), (Events{"cancel #0", "cancel #2"}));
  EXPECT_TRUE(input.fingers.empty());
  EXPECT_EQ(input.look_finger, std::nullopt);
}

TEST_F(Fingers, ARepeatedTouchIdReleasesTheView) {
  down(1, 200, 60);
  move(1, 230, 60);
  ASSERT_EQ(input.look_finger, 1u);
  // A touch-down on an id that is still tracked cancels the old finger (#1) and frees the view.
  // The new finger gets serial #2.
  down(1, 100, 60);  // the lift was lost
  EXPECT_EQ(input.look_finger, std::nullopt);
  EXPECT_EQ(events(),
            (Events{"down 0 touch 200,60 #1", "move touch 230,60 #1", "cancel #1", "down 0 touch 100,60 #2"}));
  // look_finger holds the pointer serial, 2 here, not the touch id 1.
  move(1, 130, 60);
  EXPECT_EQ(input.look_finger, 2u);
}

// A button size of 9 is clamped down to 1.6, and a NaN dead zone becomes 0.18. Flags such as
// left_handed pass through unchanged.
TEST(TouchSettings, ClampedFromTheOptions) {
  kv_core::options::Options options;
  options.button_size = 9;
  options.stick_dead_zone = std::nanf("");
  options.left_handed = true;
  const Settings settings = Settings::from(options);
  EXPECT_EQ(settings.button_size, 1.6f);
  EXPECT_EQ(settings.stick_dead_zone, 0.18f);
  EXPECT_TRUE(settings.left_handed);
}

}  // namespace

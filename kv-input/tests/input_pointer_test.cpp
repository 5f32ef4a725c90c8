/*
 * Checks how Input::window_event handles the cursor, mouse buttons, the wheel, touches and focus.
 * Positions are divided by view.gui_scale into GUI pixels, the mouse is UI pointer #0, and each
 * finger gets a new pointer id from pointer_serial. Wheel input is counted in wheel_steps with a
 * pixel remainder, and losing focus drops everything that is held.
 */
#include "kv_input/input.hpp"
#include "ui_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv_input::Input;
using kv_input::MouseButton;
using kv_input::WindowEvent;
using kv_input::keyboard::Held;
using kv_input::keyboard::Kind;
using kv_input_test::take_events;
using Events = std::vector<std::string>;
using Touch = WindowEvent::Touch;
using Wheel = WindowEvent::Wheel;

TEST(InputMouse, CursorAndButtonsInGuiPixels) {
  Input input;
  input.view.gui_scale = 2;
  // At gui_scale 2 the cursor at 100,50 becomes 50,25.
  input.window_event(WindowEvent::CursorMoved{{100, 50}});
  input.window_event(WindowEvent::Mouse{true, MouseButton::left});
  input.window_event(WindowEvent::Mouse{true, MouseButton::back});
  // Left and back are held as mouse buttons 0 and 3, while other is neither held nor recorded.
  // Only left and right show up among the UI events; back and other queue none.
  input.window_event(WindowEvent::Mouse{true, MouseButton::other});
  EXPECT_EQ(input.held, (std::vector<Held>{{Kind::mouse_button, 0, false}, {Kind::mouse_button, 3, false}}));
  EXPECT_EQ(input.presses.size(), 2u);
  input.window_event(WindowEvent::Mouse{false, MouseButton::back});
  input.window_event(WindowEvent::Mouse{false, MouseButton::left});
  EXPECT_TRUE(input.held.empty());

  input.view.gui_scale = 0.5;  // below one physical pixel per GUI pixel counts as one
  // With the scale taken as one, 30,40 stays 30,40.
  input.window_event(WindowEvent::CursorMoved{{30, 40}});
  input.window_event(WindowEvent::Mouse{true, MouseButton::right});
  EXPECT_EQ(take_events(input),
            (Events{"move 50,25 #0", "down 0 50,25 #0", "up 0 50,25 #0", "move 30,40 #0", "down 1 30,40 #0"}));
}

TEST(InputMouse, ButtonsEndTouchModeAndTheCursorDoesNot) {
  Input input;
  input.touch_mode = true;
  // Moving the cursor leaves touch mode on, and a button press turns it off.
  input.window_event(WindowEvent::CursorMoved{{1, 1}});
  EXPECT_TRUE(input.touch_mode);
  input.window_event(WindowEvent::Mouse{true, MouseButton::middle});
  EXPECT_FALSE(input.touch_mode);
}

TEST(InputWheel, StepsRemainderAndEvents) {
  struct Step {
    Wheel wheel;
    std::int32_t steps;  // in total so far
    float remainder;
    Events events;
  };
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Pixels count 40 to a step: 100 gives 2 steps with 20 left, and its event carries 100/40 = 2.5.
  // Turning the other way first drops the remainder, so -10 leaves -10, and -35 then makes -45,
  // one step down with -5 left. A pixel event is clamped to 120 for steps but not in its event.
  // Lines move at least one step and at most three per event (0.2 gives 1, 5 gives 3, -1.6 gives
  // -2). Zero lines, NaN or infinity change nothing and send no event.
  const Step steps[] = {
      {{Wheel::pixels, 100}, 2, 20, {"wheel 0,0 2.5"}},
      {{Wheel::pixels, -10}, 2, -10, {"wheel 0,0 -0.25"}},  // turning drops the 20 first
      {{Wheel::pixels, -35}, 1, -5, {"wheel 0,0 -0.875"}},
      {{Wheel::pixels, 1000}, 4, 0, {"wheel 0,0 25"}},  // clamped to 120
      {{Wheel::pixels, nan}, 4, 0, {}},
      {{Wheel::pixels, inf}, 4, 0, {}},
      {{Wheel::lines, 0.2f}, 5, 0, {"wheel 0,0 0.2"}},
      {{Wheel::lines, 5}, 8, 0, {"wheel 0,0 5"}},
      {{Wheel::lines, -1.6f}, 6, 0, {"wheel 0,0 -1.6"}},
      {{Wheel::lines, 0}, 6, 0, {}},
      {{Wheel::lines, nan}, 6, 0, {}},
      {{Wheel::lines, -inf}, 6, 0, {}},
  };
  Input input;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.wheel.y);
    // touch_mode is set before every step to show that each wheel event ends it, even one that is
    // ignored.
    input.touch_mode = true;
    input.window_event(step.wheel);
    EXPECT_FALSE(input.touch_mode);
    EXPECT_EQ(input.wheel_steps, step.steps);
    EXPECT_EQ(input.wheel_remainder, step.remainder);
    EXPECT_EQ(take_events(input), step.events);
  }
}

TEST(InputWheel, StepsStopAtTheLimits) {
  Input input;
  // wheel_steps saturates: 3 lines from max - 1 and then 3 more steps from 120 pixels stop at max,
  // and -3 from min + 2 stops at min.
  input.wheel_steps = std::numeric_limits<std::int32_t>::max() - 1;
  input.window_event(Wheel{Wheel::lines, 3});
  input.window_event(Wheel{Wheel::pixels, 120});
  EXPECT_EQ(input.wheel_steps, std::numeric_limits<std::int32_t>::max());
  input.wheel_steps = std::numeric_limits<std::int32_t>::min() + 2;
  input.window_event(Wheel{Wheel::lines, -3});
  EXPECT_EQ(input.wheel_steps, std::numeric_limits<std::int32_t>::min());
}

TEST(InputTouch, EveryFingerIsAUiPointerWithRisingIds) {
  Input input;
  input.view.gui_scale = 2;
  // Touch pointers start at #1, and gui_scale 2 halves positions, so 20,40 becomes 10,20.
  input.window_event(Touch{Touch::started, {20, 40}, 7});
  input.window_event(Touch{Touch::moved, {22, 40}, 7});
  input.window_event(Touch{Touch::started, {60, 60}, 9});
  input.window_event(Touch{Touch::ended, {24, 42}, 7});
  input.window_event(Touch{Touch::moved, {1, 1}, 7});  // no longer tracked
  input.window_event(Touch{Touch::started, {0, 0}, 7});
  input.window_event(Touch{Touch::cancelled, {0, 0}, 9});
  // A move with a NaN coordinate is dropped without an event.
  input.window_event(Touch{Touch::moved, {std::nanf(""), 0}, 7});
  EXPECT_TRUE(input.touch_mode);
  EXPECT_EQ(take_events(input), (Events{"down 0 touch 10,20 #1", "move touch 11,20 #1", "down 0 touch 30,30 #2",
                                        "up 0 touch 12,21 #1", "down 0 touch 0,0 #3", "cancel #2"}));
  // Only the restarted finger 7 remains, now as pointer #3. Finger 9 was cancelled and the first
  // finger 7 ended.
  ASSERT_EQ(input.fingers.size(), 1u);
  EXPECT_EQ(input.fingers[0].touch_id, 7u);
  EXPECT_EQ(input.fingers[0].pointer, 3u);
  EXPECT_EQ(input.pointer_serial, 3u);
}

TEST(InputTouch, ARepeatedTouchIdEndsTheOldPointerFirst) {
  Input input;
  input.window_event(Touch{Touch::started, {5, 5}, 4});
  input.window_event(Touch{Touch::started, {8, 8}, 4});  // its lift was lost
  // The stale pointer is cancelled before the new one goes down, and the finger entry is replaced
  // rather than added.
  EXPECT_EQ(take_events(input), (Events{"down 0 touch 5,5 #1", "cancel #1", "down 0 touch 8,8 #2"}));
  ASSERT_EQ(input.fingers.size(), 1u);
  EXPECT_EQ(input.fingers[0].pointer, 2u);
}

TEST(InputTouch, AThirteenthFingerIsIgnored) {
  Input input;
  // Twelve fingers get pointers 1 to 12. The thirteenth gets no pointer and no event, and its end
  // is ignored as well.
  for (std::uint64_t id = 0; id < 13; ++id) input.window_event(Touch{Touch::started, {1, 1}, id});
  EXPECT_EQ(input.fingers.size(), Input::max_fingers);
  EXPECT_EQ(input.pointer_serial, 12u);
  EXPECT_EQ(input.events.size(), 12u);
  input.events.clear();
  input.window_event(Touch{Touch::ended, {1, 1}, 12});
  EXPECT_TRUE(input.events.empty());
}

TEST(InputFocus, LosingFocusForgetsEverythingHeld) {
  Input input;
  input.window_event(WindowEvent::Modifiers{true, true, true, true});
  WindowEvent::Keyboard key;
  key.pressed = true;
  key.code = kv_input::actions::parse_key("KeyW").code;
  input.window_event(key);
  input.window_event(WindowEvent::Mouse{true, MouseButton::right});
  input.window_event(Wheel{Wheel::pixels, 30});
  input.window_event(Wheel{Wheel::lines, 1});
  input.window_event(Touch{Touch::started, {1, 1}, 1});
  input.window_event(Touch{Touch::started, {2, 2}, 2});
  input.events.clear();

  // Gaining focus changes nothing: the key and the right button both stay held.
  input.window_event(WindowEvent::Focus{true});
  EXPECT_TRUE(input.events.empty());
  EXPECT_EQ(input.held.size(), 2u);

  input.window_event(WindowEvent::Focus{false});
  EXPECT_TRUE(input.held.empty());
  EXPECT_TRUE(input.presses.empty());
  EXPECT_TRUE(input.fingers.empty());
  EXPECT_EQ(input.wheel_steps, 0);
  EXPECT_EQ(input.wheel_remainder, 0);
  EXPECT_FALSE(input.shift || input.control || input.super);
  // Losing focus cancels mouse pointer #0 and both finger pointers. It also clears held keys,
  // press records, fingers, wheel state and modifiers.
  EXPECT_EQ(take_events(input), (Events{"cancel #0", "cancel #1", "cancel #2"}));
}

}  // namespace

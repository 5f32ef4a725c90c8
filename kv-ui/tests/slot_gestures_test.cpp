/*
 * Tests how inventory slot gestures become SlotClick actions. Each pass the Slots fixture draws
 * four item slots and feeds every slot's response, stack, the carried stack and the quick flag
 * into click_slot, all slots sharing one Gestures, then calls end_drag. The closure reads the
 * fixture's fields on every pass, so tests set stacks, carried, quick and typing before acting,
 * then check the clicks, click sounds and haptics in each Call. Table cases each build a fresh
 * Slots so no gesture state passes between them.
 */
#include "kv_ui/inventory/gestures.hpp"

#include "harness.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemStack;
using kv_ui::SlotClick;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;
using kv_ui::inventory::Gestures;

SlotClick clicked(std::uint16_t slot, std::uint8_t mode, bool shift = false) { return {slot, mode, shift}; }

// The slot clicks among the actions, in order.
std::vector<SlotClick> clicks(const Actions& actions) {
  std::vector<SlotClick> found;
  for (const UiAction& action : actions)
    if (const auto* click = std::get_if<SlotClick>(&action.payload)) found.push_back(*click);
  return found;
}

// Counts actions equal to wanted in every field, payload included.
std::size_t count_of(const Actions& actions, const UiAction& wanted) {
  return static_cast<std::size_t>(std::ranges::count(actions, wanted));
}

// The sound each sent slot click should come with.
const UiAction ui_click{UiActionKind::Sound, std::string_view("ui.click")};

// Slots 10, 11, 12 and 20 in a row, 18-pixel cells 20 pixels apart, each
// clicked by the survival rule; the pass ends with the drag check.
struct Slots {
  static constexpr std::uint16_t shown_slots[] = {10, 11, 12, 20};

  Slots() {
    run.open(std::make_unique<TestScreen>());
    // The screen just opened must be the stack's last entry and a TestScreen, which the
    // static_cast relies on.
    auto& screen = static_cast<TestScreen&>(*run.ui.stack().back().screen);
    screen.on_run = [this](Cx& cx) {
      // 99 lies outside the slot ids, which are 100 + slot; the number-key test expects keys to be
      // left alone while it is set.
      if (typing) cx.ui.text_entry = 99;
      for (const std::uint16_t slot : shown_slots) {
        const Rect rect = cell(slot);
        const kv_ui::state::WidgetId id = 100 + slot;
        const kv_ui::cx::Response response = cx.item_slot(id, rect, stacks[slot]);
        kv_ui::inventory::click_slot(cx, gestures, stacks[slot], carried, quick, slot, id, rect, response);
      }
      gestures.end_drag(cx);
      // Read by the number-key test after every slot and the drag check have had the event.
      left_unconsumed = cx.event() != nullptr;
    };
    // Lays the slots out once before any test input.
    run.draw();
  }

  // Slot 10 starts at x 20, 12 at x 60 and 20 at x 220; x_of gives the cell's centre, and y is the
  // centre of 50 to 68.
  static Rect cell(std::uint16_t slot) { return {20.0f * (slot - 9), 50, 18, 18}; }
  static float x_of(std::uint16_t slot) { return 20.0f * (slot - 9) + 9; }
  static constexpr float y = 59;

  ItemStack apples(std::uint8_t count) { return {*run.registry.registry().item_id("apple"), count, std::nullopt}; }

  ScreenRunner run;
  Gestures gestures;
  // operator[] inserts an empty optional for any slot not set, so unset slots are drawn empty.
  std::map<std::uint16_t, std::optional<ItemStack>> stacks;
  std::optional<ItemStack> carried;
  bool quick = false;
  bool typing = false;
  bool left_unconsumed = false;
};

class SlotGestures : public testing::Test, public Slots {};

TEST_F(SlotGestures, ClicksBecomeSlotRequests) {
  struct Case {
    std::string_view gesture;
    std::function<std::vector<Call>(Slots&)> act;
    std::vector<SlotClick> sent;
  };
  // Centre of slot 12: 20 × 3 + 9 = 69.
  const float x = x_of(12);
  // Three clicks 0.25 s apart on one slot send modes 0, 20 and 0; a second click on another slot
  // stays a plain click.
  const Case cases[] = {
      {"double click, then a third",
       [&](Slots& s) {
         std::vector<Call> calls{s.run.click(x, y)};
         s.run.advance(0.25);
         calls.push_back(s.run.click(x, y));
         s.run.advance(0.25);
         calls.push_back(s.run.click(x, y));
         return calls;
       },
       {clicked(12, 0), clicked(12, 20), clicked(12, 0)}},
      {"a second click elsewhere",
       [&](Slots& s) { return std::vector{s.run.click(x, y), s.run.click(x_of(11), y)}; },
       {clicked(12, 0), clicked(11, 0)}},
      {"secondary", [&](Slots& s) { return std::vector{s.run.click(x, y, 1)}; }, {clicked(12, 1)}},
      {"middle", [&](Slots& s) { return std::vector{s.run.click(x, y, 2)}; }, {clicked(12, 2)}},
      {"shift",
       [&](Slots& s) {
         s.run.key(UiKey{.code = UiKey::F, .f = 1}, true);
         return std::vector{s.run.click(x, y)};
       },
       {clicked(12, 0, true)}},
      {"quick tap",
       [&](Slots& s) {
         // quick turns a tap into a shift click but leaves a mouse click plain, as the next case
         // shows.
         s.quick = true;
         return std::vector{s.run.tap(x, y)};
       },
       {clicked(12, 0, true)}},
      {"quick mouse click",
       [&](Slots& s) {
         s.quick = true;
         return std::vector{s.run.click(x, y)};
       },
       {clicked(12, 0)}},
      {"pad 8, nothing carried",
       [&](Slots& s) {
         s.run.tap(x, y);  // the focus
         return std::vector{s.run.pad(8)};
       },
       {clicked(12, 0, true)}},
      {"pad 8 carrying",
       [&](Slots& s) {
         // Carrying apples turns the same pad 8 press from a shift click into mode 1.
         s.carried = s.apples(3);
         s.run.tap(x, y);
         return std::vector{s.run.pad(8)};
       },
       {clicked(12, 1)}},
      {"pad 4", [&](Slots& s) {
         s.run.tap(x, y);
         return std::vector{s.run.pad(4)};
       },
       {clicked(12, 0)}},
  };
  for (const Case& c : cases) {
    Slots s;
    std::vector<SlotClick> sent;
    for (const Call& call : c.act(s)) {
      const std::vector<SlotClick> now = clicks(call.actions);
      // Every click is heard.
      EXPECT_EQ(count_of(call.actions, ui_click), now.size()) << c.gesture;
      sent.insert(sent.end(), now.begin(), now.end());
    }
    EXPECT_EQ(sent, c.sent) << c.gesture;
  }
}

// Moving 4 pixels inside slot 10 sends nothing; entering slot 11 sends slot 10 with shift and mode
// 30, then 11 and 12 with mode 30, each slot once and silent. The release sends one ClickSlot for
// slot 65535 with mode 31 and the sound, and clears the drag.
TEST_F(SlotGestures, APrimaryDragSpreadsTheCarriedStackAndItsReleaseIsNoClick) {
  carried = apples(9);
  Actions seen;
  const auto keep = [&](const Call& call) { seen.insert(seen.end(), call.actions.begin(), call.actions.end()); };
  keep(run.press(x_of(10), y));
  keep(run.move(x_of(10) + 4, y));
  EXPECT_TRUE(seen.empty());
  keep(run.move(x_of(11), y));
  keep(run.move(x_of(12), y));
  keep(run.move(x_of(10), y));  // once in the drag is enough
  EXPECT_EQ(clicks(seen), (std::vector{clicked(10, 30, true), clicked(11, 30), clicked(12, 30)}));
  EXPECT_EQ(count_of(seen, ui_click), 0u);

  const Call release = run.release(x_of(10), y);  // on the slot that took the press
  EXPECT_EQ(release.actions, (Actions{{UiActionKind::ClickSlot, clicked(65535, 31)}, ui_click}));
  EXPECT_FALSE(gestures.drag);
}

// A secondary drag sends mode 1 for each slot as it is entered, the pressed one included, and its
// release sends nothing.
TEST_F(SlotGestures, ASecondaryDragPlacesOneInEachSlotAndEndsQuietly) {
  carried = apples(9);
  Actions seen;
  for (const Call& call : {run.press(x_of(10), y, 1), run.move(x_of(11), y), run.move(x_of(12), y)})
    seen.insert(seen.end(), call.actions.begin(), call.actions.end());
  EXPECT_EQ(clicks(seen), (std::vector{clicked(10, 1), clicked(11, 1), clicked(12, 1)}));
  EXPECT_TRUE(run.release(x_of(12), y, 1).actions.empty());
  EXPECT_FALSE(gestures.drag);
}

// Five pixels inside the pressed slot is no drag, so the release is a plain mode-0 click.
TEST_F(SlotGestures, ADragThatStaysInItsSlotIsAClick) {
  carried = apples(9);
  run.press(x_of(10), y);
  EXPECT_TRUE(run.move(x_of(10) + 5, y).actions.empty());
  EXPECT_EQ(clicks(run.release(x_of(10) + 5, y).actions), std::vector{clicked(10, 0)});
  run.draw();  // the pointer is gone
  EXPECT_FALSE(gestures.drag);
}

TEST_F(SlotGestures, NoDragWithShiftOrWithNothingCarried) {
  for (const bool shift : {false, true}) {
    carried = shift ? std::optional(apples(9)) : std::nullopt;
    if (shift) run.key(UiKey{.code = UiKey::F, .f = 1}, true);
    run.press(x_of(10), y);
    EXPECT_TRUE(run.move(x_of(11), y).actions.empty()) << shift;
    run.release(x_of(11), y);
  }
}

// Over slot 20 the text 3 sends mode 12 and consumes the event; 0 sends nothing and is left
// unconsumed, as is 3 while typing; over no slot 3 sends nothing.
TEST_F(SlotGestures, NumberKeysSwapWithTheHotbar) {
  run.move(x_of(20), y);
  const Call three = run.text("3");
  EXPECT_EQ(three.actions, (Actions{{UiActionKind::ClickSlot, clicked(20, 12)}, ui_click}));
  EXPECT_FALSE(left_unconsumed);

  EXPECT_TRUE(run.text("0").actions.empty());
  EXPECT_TRUE(left_unconsumed);

  typing = true;
  EXPECT_TRUE(run.text("3").actions.empty());
  EXPECT_TRUE(left_unconsumed);

  typing = false;
  run.move(300, 200);  // over no slot
  EXPECT_TRUE(run.text("3").actions.empty());
}

// The hold sends mode 1 at once with one haptic; over the next 2 s of 0.05 s frames the repeats
// must come at least 0.2 s and under 0.25 s apart.
TEST_F(SlotGestures, AHoldWhileCarryingPlacesOneEveryFifthOfASecond) {
  carried = apples(5);
  const Call held = run.hold(x_of(20), y);
  EXPECT_EQ(clicks(held.actions), std::vector{clicked(20, 1)});
  EXPECT_EQ(count_of(held.actions, UiAction{UiActionKind::Haptic}), 1u);

  std::vector<double> repeats;
  for (int frame = 0; frame < 40; ++frame) {
    run.advance(0.05);
    const Call call = run.draw();
    if (!clicks(call.actions).empty()) {
      EXPECT_EQ(clicks(call.actions), std::vector{clicked(20, 1)});
      repeats.push_back(run.view.clock);
    }
  }
  ASSERT_EQ(repeats.size(), 4u);  // five in all: one for each carried item
  double last = 10.5;
  for (const double at : repeats) {
    EXPECT_GE(at - last, 0.2 - 1e-9);
    EXPECT_LT(at - last, 0.25 + 1e-9);
    last = at;
  }
  EXPECT_TRUE(run.lift(x_of(20), y).actions.empty());  // the hold was no tap
}

// Sliding 12 pixels right puts the finger at x 241, past the cell's right edge at 238, and the
// repeats stop.
TEST_F(SlotGestures, AHoldStopsWhenTheFingerLeavesTheSlot) {
  carried = apples(5);
  run.hold(x_of(20), y);
  run.advance(0.25);
  EXPECT_EQ(clicks(run.draw().actions).size(), 1u);
  run.slide(x_of(20) + 12, y);
  for (int frame = 0; frame < 20; ++frame) {
    run.advance(0.05);
    EXPECT_TRUE(clicks(run.draw().actions).empty());
  }
}

// With nothing carried, a hold sends one mode-1 click, no repeats over a second, and its lift
// sends nothing.
TEST_F(SlotGestures, AHoldOnAStackWithNothingCarriedTakesHalfOnce) {
  stacks[20] = apples(8);
  EXPECT_EQ(clicks(run.hold(x_of(20), y).actions), std::vector{clicked(20, 1)});
  for (int frame = 0; frame < 10; ++frame) {
    run.advance(0.1);
    EXPECT_TRUE(clicks(run.draw().actions).empty());
  }
  EXPECT_TRUE(run.lift(x_of(20), y).actions.empty());
}

TEST_F(SlotGestures, AHoldOnAnEmptySlotWithNothingCarriedDoesNothing) {
  EXPECT_TRUE(run.hold(x_of(20), y).actions.empty());
  EXPECT_EQ(clicks(run.lift(x_of(20), y).actions), std::vector{clicked(20, 0)});  // a slow tap
}

// A fresh Slots per case, so vibration is set before any hold.
TEST_F(SlotGestures, AHoldVibratesOnlyWithVibrationOn) {
  for (const bool vibration : {true, false}) {
    Slots s;
    s.run.options.vibration = vibration;
    s.stacks[20] = s.apples(8);
    const Actions actions = s.run.hold(x_of(20), y).actions;
    EXPECT_EQ(count_of(actions, UiAction{UiActionKind::Haptic}), vibration ? 1u : 0u) << vibration;
  }
}

}  // namespace

/*
 * Checks how UiState handles keys, pad buttons and pointers against the focus items saved from the
 * previous frame. Each case sets previous_items, the focus and whether it is shown, feeds one
 * event to track_event, and reads where the focus went. A change of focus also sets nav_target and
 * shows the focus. The pointer tests check the drag thresholds and the per-pointer records.
 */
#include "kv_ui/state.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using kv_ui::state::FocusItem;
using kv_ui::state::UiState;

UiEvent press(UiKey::Code code, bool shift = false) { return UiEvent::Key{true, shift, false, false, UiKey{code}}; }

// A plain focus item: no group, not a slider, visible unless told otherwise.
FocusItem item(std::uint64_t id, Rect rect, bool visible = true) { return {std::nullopt, id, rect, false, visible}; }

// Three buttons in a column, and one to the right of the middle one.
const std::vector<FocusItem> column = {
    item(1, {0, 0, 100, 20}),
    item(2, {0, 30, 100, 20}),
    item(3, {0, 60, 100, 20}),
    item(4, {150, 30, 50, 20}),
};

struct Case {
  std::string name;
  std::vector<FocusItem> items;
  std::optional<std::uint64_t> focus;
  bool shown;
  UiEvent event;
  std::optional<std::uint64_t> expected;
  bool text_entry = false;
};

class Navigation : public testing::TestWithParam<Case> {};

TEST_P(Navigation, MovesTheFocus) {
  const Case& c = GetParam();
  UiState state;
  state.previous_items = c.items;
  state.focus = c.focus;
  state.focus_shown = c.shown;
  if (c.text_entry) state.text_entry = 99;
  state.track_event(c.event, 0, 4);
  EXPECT_EQ(state.focus, c.expected);
  // When the focus moves, it must also be the navigation target and be shown; when it stays,
  // neither is checked.
  if (c.expected != c.focus) {
    EXPECT_EQ(state.nav_target, c.expected);
    EXPECT_TRUE(state.focus_shown);
  }
}

// A hidden focus is shown by the first Tab or pad activate without moving, and an arrow with a
// focus that no longer exists goes to the first item. Tab cycles through every item, invisible
// ones too, and wraps both ways. Arrows skip invisible items, wrap at column ends, pick the
// earlier item on a tie, stay put when nothing overlaps in that direction, and leave left and
// right to a focused slider. Text entry stops Tab and arrow keys but not pad directions.
const Case cases[] = {
    {"FirstTabOnlyShowsTheFocus", column, 2, false, press(UiKey::Tab), 2},
    {"FirstArrowShowsTheFirstItemWhenTheFocusIsGone", column, 42, false, press(UiKey::Down), 1},
    {"TabMovesOn", column, 2, true, press(UiKey::Tab), 3},
    {"TabWrapsToTheFirst", column, 4, true, press(UiKey::Tab), 1},
    {"ShiftTabWrapsToTheLast", column, 1, true, press(UiKey::Tab, true), 4},
    {"TabVisitsInvisibleItems", {item(1, {0, 0, 10, 10}), item(2, {0, 20, 10, 10}, false)}, 1, true,
     press(UiKey::Tab), 2},
    {"DownGoesDownTheColumn", column, 1, true, press(UiKey::Down), 2},
    {"RightFromTheColumn", column, 2, true, press(UiKey::Right), 4},
    {"DownFromTheBottomWrapsToTheTop", column, 3, true, press(UiKey::Down), 1},
    {"UpFromTheTopWrapsToTheBottom", column, 1, true, press(UiKey::Up), 3},
    {"RightWithoutOverlapStays", {item(1, {0, 0, 10, 10}), item(2, {0, 40, 10, 10})}, 1, true,
     press(UiKey::Right), 1},
    {"EqualScoresPickTheEarlier",
     {item(1, {50, 0, 20, 10}), item(2, {30, 40, 20, 10}), item(3, {70, 40, 20, 10})}, 1, true,
     press(UiKey::Down), 2},
    {"InvisibleItemsAreSkipped",
     {item(1, {0, 0, 10, 10}), item(2, {0, 20, 10, 10}, false), item(3, {0, 40, 10, 10})}, 1, true,
     press(UiKey::Down), 3},
    {"ASliderKeepsLeftAndRight",
     {{std::nullopt, 1, {0, 0, 100, 20}, true, true}, item(2, {120, 0, 20, 20})}, 1, true,
     press(UiKey::Right), 1},
    {"TextEntryBlocksTab", column, 1, true, press(UiKey::Tab), 1, true},
    {"TextEntryBlocksArrows", column, 1, true, press(UiKey::Down), 1, true},
    {"TextEntryLeavesPadDirections", column, 1, true, UiEvent::PadButton{1}, 2, true},
    {"PadRight", column, 2, true, UiEvent::PadButton{3}, 4},
    {"PadActivateShowsTheFocus", column, 3, false, UiEvent::PadButton{4}, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, Navigation, testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

TEST(Navigation, AGroupReachesItsItemsScrolledOutOfView) {
  UiState state;
  state.previous_items = {{7, 1, {0, 0, 10, 10}, false, true}, {7, 2, {0, 20, 10, 10}, false, false}};
  state.focus = 1;
  state.focus_shown = true;
  // Sharing group 7 lets the move down reach item 2 even though it is invisible, unlike the
  // ungrouped case above.
  state.focus_direction(kv_ui::state::direction::down);
  EXPECT_EQ(state.focus, 2u);
}

TEST(PointerTracking, DragThresholds) {
  struct Move {
    bool touch;
    float distance;
    bool moved;
  };
  // With 8 as the last argument, a mouse counts as moved past 3 and a touch past 8; only a mouse
  // leaves a hover position.
  for (const Move m : {Move{false, 3, false}, Move{false, 3.5f, true}, Move{true, 8, false}, Move{true, 8.5f, true}}) {
    UiState state;
    state.track_event(UiEvent::PointerDown{0, m.touch, {10, 10}, 5}, 0, 8);
    state.track_event(UiEvent::PointerMove{m.touch, {10, 10 + m.distance}, 5}, 0, 8);
    ASSERT_EQ(state.pointers.size(), 1u);
    EXPECT_EQ(state.pointers[0].moved, m.moved) << m.touch << " " << m.distance;
    EXPECT_EQ(state.hover.has_value(), !m.touch);
  }
}

TEST(PointerTracking, ARepeatedPointerIdReplacesItsRecord) {
  UiState state;
  // Both downs carry 5 as their last field, so the second replaces the record: its capture is
  // dropped, and it takes the new start and the second argument as its down time.
  state.track_event(UiEvent::PointerDown{0, true, {1, 1}, 5}, 0, 8);
  state.pointers[0].captured = 3;
  state.track_event(UiEvent::PointerDown{1, true, {2, 2}, 5}, 1, 8);
  ASSERT_EQ(state.pointers.size(), 1u);
  EXPECT_EQ(state.pointers[0].captured, std::nullopt);
  EXPECT_EQ(state.pointers[0].start, (std::array<float, 2>{2, 2}));
  EXPECT_EQ(state.pointers[0].down_time, 1);
}

TEST(PointerTracking, OnlyAMouseMoveToANewPlaceHidesTheFocus) {
  UiState state;
  // The first move only records where the mouse is. A move to the same place keeps the focus
  // shown; only a move elsewhere hides it.
  state.track_event(UiEvent::PointerMove{false, {5, 5}, 0}, 0, 8);
  state.focus_shown = true;
  state.track_event(UiEvent::PointerMove{false, {5, 5}, 0}, 0, 8);
  EXPECT_TRUE(state.focus_shown);
  state.track_event(UiEvent::PointerMove{false, {6, 5}, 0}, 0, 8);
  EXPECT_FALSE(state.focus_shown);
}

}  // namespace

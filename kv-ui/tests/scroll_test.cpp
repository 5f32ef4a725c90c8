/*
 * Checks Scroll's per-frame step on its own, then scroll_area through ListFixture, where rows 20
 * high sit in a 100-high view with a bar beside it. The fixture's Scroll lives outside the
 * closure, so its offset, velocity and drag carry between frames and tests can set or read them
 * between events. Results are read from the Scroll, the rows clicked and the thumb images painted.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kv_ui_test;
using kv_ui::cx::Cx;
using kv_ui::widgets::scroll::Scroll;

TEST(ScrollStep, AFlingDecaysAndStops) {
  Scroll scroll{.offset = 100, .velocity = 1000, .previous_offset = 100, .max = 5000};
  scroll.step(1);
  EXPECT_FLOAT_EQ(scroll.offset, 1100);
  EXPECT_FLOAT_EQ(scroll.velocity, 1000 * std::exp(-4.0f));
  scroll.velocity = 4.1f;
  scroll.step(0.01f);
  EXPECT_EQ(scroll.velocity, 0);
}

// Twenty past the top shrinks by e^(−18 × dt) a frame, about −14.8 after one, and must land on
// exactly 0 within 120 frames.
TEST(ScrollStep, SpringsBackAndLandsExactlyOnTheEnd) {
  Scroll scroll{.offset = -20, .previous_offset = -20, .max = 100};
  scroll.step(1.0f / 60);
  EXPECT_NEAR(scroll.offset, -20 * std::exp(-18.0f / 60), 1e-4);
  for (int i = 0; i < 120 && scroll.offset != 0; ++i) scroll.step(1.0f / 60);
  EXPECT_EQ(scroll.offset, 0);
}

// The raw speed (10 − 0) / 0.1 = 100 is not taken whole: the test expects 70.
TEST(ScrollStep, ADragMeasuresItsSpeed) {
  Scroll scroll{.drag = 3, .offset = 10, .velocity = 0, .previous_offset = 0, .max = 100};
  scroll.step(0.1f);
  EXPECT_FLOAT_EQ(scroll.velocity, 70);
  EXPECT_EQ(scroll.previous_offset, 10);
}

// A list of `rows` rows 20 high in a 100-high view at (0, 0, 200, 100), with a
// bar at x 200; row i is button 100 + i.
struct ListFixture {
  Harness h;
  Scroll scroll;
  int rows;
  std::vector<int> clicked;

  explicit ListFixture(int rows) : rows(rows) {
    h.open([this](Cx& cx) {
      // Content height is 20 × rows, so 10 rows give 200 and a maximum offset of 100; the 20 after
      // it is the distance one wheel line moves.
      cx.scroll_area(1, {0, 0, 200, 100}, Rect{200, 0, 10, 100}, scroll, 20.0f * this->rows, 20, [&](Cx& list) {
        // Rows move by the rounded offset, so they stay on whole pixels.
        const float top = -std::round(scroll.offset);
        for (int i = 0; i < this->rows; ++i)
          if (list.button(100 + i, {0, top + 20 * i, 200, 20}, "row")) clicked.push_back(i);
      });
    });
  }
  // Negative lines scroll down, as wheel(-1) gives offset 20.
  void wheel(float lines) { h.send(UiEvent::Wheel{{50, 50}, lines}); }
};

// Two lines up from 20 stop at 0; fifty lines down would reach 1000 but stop at the maximum 100.
TEST(ScrollArea, WheelMovesByLineStepsAndClamps) {
  ListFixture list(10);
  list.wheel(-1);
  EXPECT_EQ(list.scroll.offset, 20);
  list.wheel(1);
  list.wheel(1);
  EXPECT_EQ(list.scroll.offset, 0);
  list.wheel(-50);
  EXPECT_EQ(list.scroll.offset, 100);
}

// Three rows make 60, less than the view's 100, so neither wheel nor drag moves it; the thumb
// still shows, 15 high from y 1.
TEST(ScrollArea, AShortListNeverScrollsAndGreysItsThumb) {
  ListFixture list(3);
  list.wheel(-1);
  EXPECT_EQ(list.scroll.offset, 0);
  list.h.down(50, 50, 0, true, 2);
  list.h.move(50, 10, true, 2);
  EXPECT_FALSE(list.scroll.drag);
  const auto images = paints_of<Paint::Image>(list.h.draw());
  const auto thumb = std::ranges::find(images, "ui_scroll_thumb", &Paint::Image::name_text);
  ASSERT_NE(thumb, images.end());
  EXPECT_EQ(thumb->tint.abgr(), 0xFF92848Cu);
  EXPECT_EQ(thumb->rect.y, 1);
  float height = 0;
  for (const auto& image : images)
    if (image.name_text() == "ui_scroll_thumb" && image.rect.x == thumb->rect.x) height += image.rect.h;
  EXPECT_EQ(height, 15);
}

// Moving 30 up starts the drag without moving the list; only the next 10 up scroll it, and the
// release clicks no row.
TEST(ScrollArea, AFingerMovingUpDragsAndItsRowIsNotClicked) {
  ListFixture list(10);
  list.h.send(UiEvent::PointerDown{0, true, {50, 50}, 4});
  list.h.send(UiEvent::PointerMove{true, {52, 20}, 4});
  EXPECT_EQ(list.scroll.drag, 4u);
  EXPECT_EQ(list.scroll.offset, 0);  // the drag starts here
  list.h.send(UiEvent::PointerMove{true, {52, 10}, 4});
  EXPECT_EQ(list.scroll.offset, 10);
  list.h.send(UiEvent::PointerUp{0, true, {52, 10}, 4});
  EXPECT_FALSE(list.scroll.drag);
  EXPECT_TRUE(list.clicked.empty());
}

// Thirty sideways and five up is no drag, so the release clicks row 2, which spans y 40 to 60.
TEST(ScrollArea, AFingerMovingSidewaysDoesNotDrag) {
  ListFixture list(10);
  list.h.send(UiEvent::PointerDown{0, true, {50, 50}, 4});
  list.h.send(UiEvent::PointerMove{true, {80, 45}, 4});
  EXPECT_FALSE(list.scroll.drag);
  list.h.send(UiEvent::PointerUp{0, true, {80, 45}, 4});
  EXPECT_EQ(list.clicked, std::vector<int>{2});
}

// After the drag starts at y 30 the finger goes 60 past the top and the list shows a third of it,
// 20; frames 1/60 s apart then return it to 0.
TEST(ScrollArea, APullPastTheTopShowsAThirdAndSpringsBack) {
  ListFixture list(10);
  list.h.send(UiEvent::PointerDown{0, true, {50, 20}, 4});
  list.h.send(UiEvent::PointerMove{true, {50, 30}, 4});
  list.h.send(UiEvent::PointerMove{true, {50, 90}, 4});  // 60 past the top
  EXPECT_FLOAT_EQ(list.scroll.offset, -20);
  list.h.send(UiEvent::PointerUp{0, true, {50, 90}, 4});
  for (int i = 0; i < 200 && list.scroll.offset != 0; ++i) {
    list.h.clock += 1.0 / 60;
    list.h.draw();
  }
  EXPECT_EQ(list.scroll.offset, 0);
}

// The first tap only stops the fling; the second, with nothing moving, presses row 2.
TEST(ScrollArea, ATapOnAFlingStopsItWithoutPressingARow) {
  ListFixture list(10);
  list.scroll.velocity = 100;
  list.h.send(UiEvent::PointerDown{0, true, {50, 50}, 4});
  list.h.send(UiEvent::PointerUp{0, true, {50, 50}, 4});
  EXPECT_EQ(list.scroll.velocity, 0);
  EXPECT_TRUE(list.clicked.empty());
  list.h.send(UiEvent::PointerDown{0, true, {50, 50}, 4});
  list.h.send(UiEvent::PointerUp{0, true, {50, 50}, 4});
  EXPECT_EQ(list.clicked, std::vector<int>{2});
}

TEST(ScrollArea, APressOnTheTrackMovesTheThumbsCentreThere) {
  ListFixture list(10);  // max 100; thumb floor(100 × 98 / 200) = 49 long, travel 49
  list.h.down(205, 90);
  // At y 90, (90 − 0 − 1 − 24.5) / 49 ≈ 1.31 clamps to 1, offset 100; at y 40, 14.5 / 49 × 100 ≈
  // 29.6.
  EXPECT_FLOAT_EQ(list.scroll.offset, 100 * std::clamp((90 - 0 - 1 - 49 / 2.0f) / 49, 0.0f, 1.0f));
  list.h.move(205, 40);
  EXPECT_FLOAT_EQ(list.scroll.offset, 100 * (40 - 1 - 24.5f) / 49);
}

// With 1000 rows floor(100 × 98 / 20000) = 0 is raised to 15; with 6 rows floor(9800 / 120) = 81
// is kept.
TEST(ScrollArea, ThumbLengthStaysWithinFifteenAndTheTrack) {
  for (const int rows : {1000, 6}) {
    ListFixture list(rows);
    const auto images = paints_of<Paint::Image>(list.h.draw());
    float height = 0;
    for (const auto& image : images)
      if (image.name_text() == "ui_scroll_thumb" && image.rect.x == 201) height += image.rect.h;
    EXPECT_EQ(height, rows == 1000 ? 15 : std::floor(100 * 98 / 120.0f)) << rows;
  }
}

// Row 6 spans 120 to 140, below the view, so the offset becomes 140 − 100 = 40.
TEST(ScrollArea, ANavigationTargetBelowScrollsIntoView) {
  ListFixture list(10);
  list.h.key(UiKey::Tab);  // row 0
  for (int i = 0; i < 6; ++i) list.h.key(UiKey::Down);
  list.h.draw();
  EXPECT_EQ(list.h.ui.state().focus, 106u);
  EXPECT_EQ(list.scroll.offset, 7 * 20 - 100);  // its bottom meets the view's
  EXPECT_EQ(list.h.ui.state().nav_target, std::nullopt);
}

}  // namespace

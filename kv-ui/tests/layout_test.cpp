/*
 * Checks the geometry that the kv_ui widgets compute: grid cells, scrolling grid and row lists,
 * button rows, the centred screen panel and wrapped text. Each test builds a Harness and runs a
 * frame through paint or open, with a callback that calls a Cx widget. It then compares the rects
 * reported through callbacks, the focus items left in the UI state, or the paints in the draw
 * list. The expected numbers are worked out by hand from widths, insets and gaps, so changing one
 * spacing constant moves several of them at once.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace kv_ui_test;
using kv_ui::cx::Cx;
using kv_ui::widgets::ButtonEntry;
using kv_ui::widgets::GridItem;
using kv_ui::widgets::scroll::Scroll;
using Rects = std::vector<Rect>;

// Reads the focus items recorded by the last frame. Each enabled button registers one, so their
// rects are the button bounds in drawing order.
Rects focus_rects(const Harness& h) {
  Rects rects;
  for (const auto& item : h.ui.state().previous_items) rects.push_back(item.rect);
  return rects;
}

// Searches all image paints of the frame for the name; here it tells whether a scrollbar track was
// drawn.
bool has_image(const DrawList& list, std::string_view name) {
  const auto names = image_names(list);
  return std::ranges::find(names, name) != names.end();
}

TEST(GridLayout, ThreeColumnsOverAHundred) {
  struct Case {
    std::vector<GridItem> items;
    Rects rects;
    float height;
  };
  // Width 100 with three columns and a gap of 4 gives cells of 30 (92 / 3 rounded down) at x 0, 34
  // and 68. A span of 2 is 2 × 30 + 4 = 64 wide, but a span that fills the row takes all 100. Each
  // row is as tall as its tallest item and rows stand 4 apart, so 10 + 4 + 20 gives 34.
  const Case cases[] = {
      {{}, {}, 0},
      {{{1, 10}, {1, 12}, {1, 10}}, {{0, 0, 30, 10}, {34, 0, 30, 12}, {68, 0, 30, 10}}, 12},
      {{{3, 10}}, {{0, 0, 100, 10}}, 10},                           // the full width, not 98
      {{{2, 10}, {2, 20}}, {{0, 0, 64, 10}, {0, 14, 64, 20}}, 34},  // two rows
      {{{0, 10}, {1, 10}}, {{0, 0, 30, 10}, {34, 0, 30, 10}}, 10},  // span 0 as 1
      {{{7, 10}}, {{0, 0, 100, 10}}, 10},                           // span 7 as 3, on an empty row
      {{{1, 10}, {7, 5}}, {{0, 0, 30, 10}, {0, 14, 100, 5}}, 19},   // ... else on a row of its own
  };
  for (const Case& c : cases) {
    const auto layout = kv_ui::widgets::grid_layout(3, c.items, 100);
    EXPECT_EQ(layout.rects, c.rects) << c.items.size();
    EXPECT_EQ(layout.height, c.height) << c.items.size();
  }
}

TEST(GridList, ScrollsWhenTheCardsPassTheBottom) {
  // Three cards of height 40 fill one row and fit; twelve make four rows and need the bar.
  for (const std::size_t count : {3u, 12u}) {
    Harness h;
    Scroll scroll;
    const std::vector<GridItem> items(count, GridItem{1, 40});
    Rects drawn;
    const auto& list = h.paint([&](Cx& cx) {
      drawn.clear();
      // Cells start at the list rect's left edge but 3 below its top, so the second cell of an
      // unscrolled grid sits at 20 + 34 = 54, y 33.
      cx.grid_list(7, {20, 30, 100, 100}, 3, items, scroll, [&](Cx&, std::size_t, Rect r) { drawn.push_back(r); });
    });
    ASSERT_EQ(drawn.size(), count);
    // Four rows of 40 need 172 of the 94 inside: the cells narrow for the bar.
    const bool scrolls = count == 12;
    EXPECT_EQ(drawn[1], (Rect{scrolls ? 51.0f : 54.0f, 33, scrolls ? 27.0f : 30.0f, 40})) << count;
    EXPECT_EQ(has_image(list, "ui_scroll_track"), scrolls) << count;
    // The scroll range is the content plus 3 above and 3 below, less the view height: 160 + 12 + 6
    // - 100 = 78.
    EXPECT_EQ(scroll.max, scrolls ? 4 * 40 + 3 * 4 + 6 - 100 : 0) << count;
  }
}

TEST(RowList, AScrollbarOnlyWhenTheRowsPassTheBottom) {
  // Rows of 20 stand 2 apart inside a 3 pixel inset. Five take 5 × 20 + 4 × 2 = 108 of the 114
  // inside and fit; six take 130 and need a scrollbar.
  for (const std::size_t rows : {5u, 6u}) {
    Harness h;
    Scroll scroll;
    Rects drawn;
    const auto& list = h.paint([&](Cx& cx) {
      drawn.clear();
      cx.row_list(
          7, {10, 10, 200, 120}, rows, scroll, [&](Cx&, std::size_t, Rect r) { drawn.push_back(r); }, 20);
    });
    ASSERT_EQ(drawn.size(), rows);
    // The scrollbar takes 10 of the row width, which is 194 without it.
    const float width = rows == 5 ? 194 : 184;
    EXPECT_EQ(drawn[0], (Rect{13, 13, width, 20})) << rows;
    EXPECT_EQ(drawn[1], (Rect{13, 35, width, 20})) << rows;
    EXPECT_EQ(has_image(list, "ui_scroll_track"), rows == 6) << rows;
    // The list's background field is drawn before anything else.
    EXPECT_EQ(image_names(list).front(), "ui_field");
  }
}

TEST(ButtonRow, EqualButtonsWithoutAGapAtTheEnd) {
  Harness h;
  std::optional<std::size_t> clicked;
  h.open([&](Cx& cx) {
    const auto row =
        cx.button_row<3>("footer", {10, 50, 100, 20}, {ButtonEntry{"Back"}, ButtonEntry{"Edit"}, ButtonEntry{"Done"}});
    if (row) clicked = row;
  });
  // The 100 wide row less two gaps of 4 leaves 92, split 30, 31 and 31, so the last button ends on
  // the row's right edge at 110.
  EXPECT_EQ(focus_rects(h), (Rects{{10, 50, 30, 20}, {44, 50, 31, 20}, {79, 50, 31, 20}}));
  // x 77 lies in the gap from 75 to 79, so no button is hit.
  h.click(77, 60);  // between two buttons
  EXPECT_EQ(clicked, std::nullopt);
  h.click(79, 60);
  EXPECT_EQ(clicked, 2u);
  // Only the click that hit a button plays a sound; the miss in the gap plays none.
  EXPECT_EQ(h.actions(), std::vector<kv_ui::UiAction>{sound("ui.click")});
}

TEST(ButtonRow, OwnIdsPerRowEmptyPlacesAndDisabledButtons) {
  Harness h;
  int single = 0;
  std::optional<std::size_t> bottom;
  h.open([&](Cx& cx) {
    // An empty place still takes its share of the row, so Play gets the right half: (100 - 4) / 2
    // = 48 wide, from x 52.
    cx.button_row<2>("top", {0, 0, 100, 20}, {std::nullopt, ButtonEntry{"Play"}});
    if (const auto row =
            cx.button_row<2>("bottom", {0, 30, 100, 20}, {ButtonEntry{"Quit"}, ButtonEntry{"Stay", false}}))
      bottom = row;
    single += cx.button_row("alone", {0, 60, 100, 20}, ButtonEntry{"Quit"});
  });
  // The three items are Play, Quit and the single button; the disabled Stay registers no focus
  // item. The distinct ids show that each row label keeps its own ids.
  const auto& items = h.ui.state().previous_items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].rect, (Rect{52, 0, 48, 20}));
  EXPECT_EQ(items[2].rect, (Rect{0, 60, 100, 20}));
  EXPECT_NE(items[0].id, items[1].id);
  EXPECT_NE(items[1].id, items[2].id);
  // Texts come in drawing order Play, Quit, Stay, Quit, so index 2 is the disabled button.
  const auto labels = paints_of<Paint::Text>(h.draw());
  EXPECT_EQ(labels.at(2).text, "Stay");
  EXPECT_EQ(labels.at(2).color, kv_ui::style::disabled);
  // A click on the disabled Stay returns nothing from its row.
  h.click(70, 40);
  EXPECT_EQ(bottom, std::nullopt);
  h.click(50, 70);
  EXPECT_EQ(single, 1);
}

TEST(ScreenPanel, CentredInTheSafeAreaWithTitleAndFooter) {
  struct Case {
    std::uint8_t mode;
    float pixel;
    Rect body, footer;
    float title_scale;
  };
  // The footer bottom stays at 231 in every case: 203 + 8 + 20, 201 + 8 + 22 and 179 + 8 + 44. A
  // taller footer or title band takes its height from the body.
  for (const Case& c : {Case{kv_ui::input_mode::mouse, 0.5f, {9, 23, 302, 180}, {9, 211, 302, 20}, 1},
                        // 44 physical pixels are 22 GUI pixels: a taller footer only.
                        Case{kv_ui::input_mode::touch, 0.5f, {9, 23, 302, 178}, {9, 209, 302, 22}, 1},
                        Case{kv_ui::input_mode::touch, 1, {9, 29, 302, 150}, {9, 187, 302, 44}, 2}}) {
    Harness h;
    h.input_mode = c.mode;
    h.pixel = c.pixel;
    kv_ui::cx::PanelAreas areas;
    const auto& list = h.paint([&](Cx& cx) { areas = cx.screen_panel("Worlds", 400, 300); });
    EXPECT_EQ(areas.body, c.body) << c.pixel;
    EXPECT_EQ(areas.footer, c.footer) << c.pixel;
    const auto fills = paints_of<Paint::Fill>(list);
    ASSERT_FALSE(fills.empty());
    // The first fill covers the whole 320 × 240 screen before the panel is drawn.
    EXPECT_EQ(fills[0].rect, (Rect{0, 0, 320, 240}));
    const auto title = paints_of<Paint::Text>(list).at(0);
    EXPECT_EQ(title.text, "Worlds");
    EXPECT_EQ(title.scale, c.title_scale);
    EXPECT_EQ(title.position[0], 10);
  }
}

TEST(ScreenPanel, KeepsOutOfTheInsets) {
  Harness h;
  h.insets = {40, 10, 0, 30};
  kv_ui::cx::PanelAreas areas;
  // The footer sits 7 inside the panel's sides and bottom: x 130 + 7 = 137, width 100 - 14 = 86,
  // top 60 + 100 - 7 - 20 = 133.
  h.paint([&](Cx& cx) { areas = cx.screen_panel("Worlds", 100, 100); });
  // Available 276 × 196 from (42, 12): the panel at (130, 60).
  EXPECT_EQ(areas.footer, (Rect{137, 133, 86, 20}));
}

TEST(EmptyNote, CentredWrappedLines) {
  Harness h;
  const std::string_view texts[] = {"aaaa bbbb cccc"};
  const auto& list = h.paint([&](Cx& cx) { cx.empty_note({0, 0, 40, 100}, texts); });
  const auto lines = paints_of<Paint::Text>(list);
  ASSERT_EQ(lines.size(), 3u);
  // Tops at 33.5, 44.5 and 55.5; labels sit a pixel lower, rounded.
  EXPECT_EQ(lines[0].position[1], 35);
  EXPECT_EQ(lines[1].position[1], 46);
  EXPECT_EQ(lines[2].position[1], 57);
  // The first line is drawn in one colour and the later lines in another.
  EXPECT_EQ(lines[0].color.abgr(), 0xFFFFFFFFu);
  EXPECT_EQ(lines[2].color, kv_core::Color::rgba(178, 170, 184));
}

TEST(WrappedText, NarrowWidthsCountAsEight) {
  // Widths under 8, including zero, negative and NaN, all wrap as if 8 were given, which still
  // puts each one-letter word on its own line. The 30 returned is the height those three lines
  // use.
  for (const float width : {3.0f, 0.0f, -20.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Harness h;
    float used = 0;
    const auto& list = h.paint([&](Cx& cx) { used = cx.wrapped_text("a b c", 4.5f, 10, width, kv_ui::style::white); });
    EXPECT_EQ(used, 30) << width;
    EXPECT_EQ(texts(list), (std::vector<std::string_view>{"a", "b", "c"})) << width;
    EXPECT_EQ(paints_of<Paint::Text>(list).at(2).position, (std::array<float, 2>{5, 30})) << width;
  }
}

}  // namespace

/*
 * Tests Cx drawing helpers on a Harness that paints one frame at a time: nine-slice images, text
 * fitting, labels, stack icons and counts, progress bars and tooltips. Each test paints through a
 * lambda, reads the paints back by kind, and compares rects and positions with hand-worked
 * numbers. Tile pairs an image's destination rect with its source rect so that whole nine-slice
 * layouts can be compared as one vector. tooltip() paints a pending tooltip and returns where the
 * box and its first line landed.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kv_ui_test;
using kv_core::Color;
using kv_ui::cx::Cx;

// The defaulted equality lets vectors of tiles be compared, and the stream operator below lets
// gtest print the mismatches.
struct Tile {
  Rect dest, source;
  friend bool operator==(const Tile&, const Tile&) = default;
};

std::ostream& operator<<(std::ostream& os, const Tile& t) {
  return os << "(" << t.dest.x << "," << t.dest.y << " " << t.dest.w << "x" << t.dest.h << " from " << t.source.x
            << "," << t.source.y << " " << t.source.w << "x" << t.source.h << ")";
}

std::vector<Tile> tiles(const DrawList& list) {
  std::vector<Tile> found;
  // The source rect is dereferenced, so every image in the list must carry one.
  for (const Paint::Image& image : paints_of<Paint::Image>(list)) found.push_back({image.rect, *image.source});
  return found;
}

// A 3-pixel border cannot fit in 5 pixels, so each border narrows to 2, leaving 2 + 1 + 2 = 5. The
// corners come from 0 and 14 of the 16-pixel picture, and the one-pixel middle comes from source
// offset 3.
TEST(NineSlice, ASmallRectangleHasNarrowBordersAndAOnePixelMiddle) {
  Harness h;
  // ui_focus is 16 × 16.
  const auto& list = h.paint([](Cx& cx) { cx.nine("ui_focus", {10, 20, 5, 5}, 3); });
  EXPECT_EQ(tiles(list), (std::vector<Tile>{
                             {{10, 20, 2, 2}, {0, 0, 2, 2}},
                             {{12, 20, 1, 2}, {3, 0, 1, 2}},
                             {{13, 20, 2, 2}, {14, 0, 2, 2}},
                             {{10, 22, 2, 1}, {0, 3, 2, 1}},
                             {{12, 22, 1, 1}, {3, 3, 1, 1}},
                             {{13, 22, 2, 1}, {14, 3, 2, 1}},
                             {{10, 23, 2, 2}, {0, 14, 2, 2}},
                             {{12, 23, 1, 2}, {3, 14, 1, 2}},
                             {{13, 23, 2, 2}, {14, 14, 2, 2}},
                         }));
}

TEST(NineSlice, FourByFourIsCornersOnly) {
  Harness h;
  // The x of 0.4 lands on 0, and 2 + 2 fills the 4 pixels with no middle row or column.
  const auto& list = h.paint([](Cx& cx) { cx.nine("ui_focus", {0.4f, 0, 4, 4}, 3); });
  EXPECT_EQ(tiles(list), (std::vector<Tile>{
                             {{0, 0, 2, 2}, {0, 0, 2, 2}},
                             {{2, 0, 2, 2}, {14, 0, 2, 2}},
                             {{0, 2, 2, 2}, {0, 14, 2, 2}},
                             {{2, 2, 2, 2}, {14, 14, 2, 2}},
                         }));
}

// The middle is 70 − 6 = 64 wide: two full 26-pixel source tiles and then a 12-pixel cut one, so 3
// + 26 + 26 + 12 + 3 = 70. With five tiles in each of three rows there are 15 tiles.
TEST(NineSlice, AWideRectangleRepeatsTheMiddleAndCutsTheLastTile) {
  Harness h;
  // ui_button is 32 × 20: its middle is 26 wide.
  const auto& list = h.paint([](Cx& cx) { cx.nine_tinted("ui_button", {0, 0, 70, 20}, Color::rgba(1, 2, 3), 3); });
  const std::vector<Tile> all = tiles(list);
  ASSERT_EQ(all.size(), 15u);
  EXPECT_EQ(std::vector<Tile>(all.begin(), all.begin() + 5), (std::vector<Tile>{
                                                                 {{0, 0, 3, 3}, {0, 0, 3, 3}},
                                                                 {{3, 0, 26, 3}, {3, 0, 26, 3}},
                                                                 {{29, 0, 26, 3}, {3, 0, 26, 3}},
                                                                 {{55, 0, 12, 3}, {3, 0, 12, 3}},
                                                                 {{67, 0, 3, 3}, {29, 0, 3, 3}},
                                                             }));
  for (const auto& image : paints_of<Paint::Image>(list)) {
    EXPECT_EQ(image.name_text(), "ui_button");
    EXPECT_EQ(image.tint, Color::rgba(1, 2, 3));
  }
}

// Without the picture the whole rect becomes one fill in a fixed colour.
TEST(NineSlice, AMissingPictureIsAPlainFill) {
  Harness h;
  const auto& list = h.paint([](Cx& cx) { cx.nine("ui_nothing", {1, 2, 30, 40}, 3); });
  ASSERT_EQ(list.paints().size(), 1u);
  const auto& fill = std::get<Paint::Fill>(list.paints()[0].kind);
  EXPECT_EQ(fill.rect, (Rect{1, 2, 30, 40}));
  EXPECT_EQ(fill.color.abgr(), 0xFF60545Au);
}

// For the width of 16, "ab…" would need 18, so only "a…" fits. For 17, the width-free code "§c" is
// kept whole after "ab". The 401-character text is cut to 399 letters plus the ellipsis, which is
// 400 characters. A limit of 3 leaves nothing.
TEST(Fit, CutsWithAnEllipsis) {
  // The test font: letters advance 6, the ellipsis (drawn as missing) 6 too.
  struct Case {
    std::string text;
    float max;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", 17, "abc"},                                           // exactly as wide as the limit
      {"abc", 16, "a\u2026"},                                       // one pixel wider
      {"ab\u00A7ccd", 16, "a\u2026"},                               // never a lone section sign before the ellipsis
      {"ab\u00A7ccd", 17, "ab\u00A7c\u2026"},                       // a whole code is kept
      {std::string(401, 'a'), 1e9f, std::string(399, 'a') + "\u2026"},  // over 400 characters
      {"abc", 3, ""},                                               // not even the ellipsis fits
  };
  Harness h;
  h.open();
  std::vector<std::string> shown;
  h.paint([&](Cx& cx) {
    for (const Case& c : cases) shown.push_back(cx.fit(c.text, c.max).str());
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i], cases[i].shown) << cases[i].text;
}

TEST(Fit, AFittingTextIsNotCopied) {
  Harness h;
  const std::string text = "Play";
  bool same = false;
  // Comparing data pointers shows that the result views the caller's string instead of a copy.
  h.paint([&](Cx& cx) { same = cx.fit(text, 100).head().data() == text.data(); });
  EXPECT_TRUE(same);
}

TEST(Label, IsCentredWithAShadow) {
  Harness h;
  const auto& list = h.paint([](Cx& cx) { cx.label({10, 10, 100, 20}, "abc", Color::rgba(9, 9, 9)); });
  const auto text = paints_of<Paint::Text>(list).at(0);
  EXPECT_EQ(text.text, "abc");
  // "abc" is 17 wide, so x is 10 + floor(83 / 2) = 51. The shadow flag is checked on the same
  // paint.
  EXPECT_EQ(text.position, (std::array<float, 2>{10 + std::floor((100 - 17) / 2.0f), 16}));
  EXPECT_TRUE(text.shadow);
}

// The icon is 24 in a 30 cell, 32 in a 36 cell and 8 in a 10 cell, and it is centred by floor. A
// count of 1 draws no text. In the 36 cell the count is drawn at scale 2. For the 30 cell, at = 3,
// k = 1 and the count sits at (round(3 + 24 + 1 − 5), 3 + 24 + 1 − 7) = (23, 21).
TEST(Stack, IconSizesAndCount) {
  struct Case {
    float cell;
    std::uint8_t count;
    float icon;
    std::optional<float> count_scale;
  };
  for (const Case c : {Case{30, 5, 24, 1}, Case{36, 5, 32, 2}, Case{36, 1, 32, std::nullopt}, Case{10, 2, 8, 1}}) {
    Harness h;
    const auto& list = h.paint([&](Cx& cx) { cx.stack({0, 0, c.cell, c.cell}, {7, c.count, std::nullopt}); });
    const auto items = paints_of<Paint::Item>(list);
    ASSERT_EQ(items.size(), 1u);
    const float at = std::floor((c.cell - c.icon) / 2);
    EXPECT_EQ(items[0].rect, (Rect{at, at, c.icon, c.icon})) << c.cell;
    const auto counts = paints_of<Paint::Text>(list);
    if (!c.count_scale) {
      EXPECT_TRUE(counts.empty());
      continue;
    }
    ASSERT_EQ(counts.size(), 1u);
    const float k = *c.count_scale;
    EXPECT_EQ(counts[0].scale, k);
    EXPECT_EQ(counts[0].position, (std::array<float, 2>{std::round(at + c.icon + k - k * 5), at + c.icon + k - 7 * k}));
  }
}

TEST(Stack, EmptyDrawsNothing) {
  Harness h;
  EXPECT_TRUE(h.paint([](Cx& cx) {
                 // Item id 0 and count 0 each make a stack that paints nothing.
                 cx.stack({0, 0, 20, 20}, {0, 5, std::nullopt});
                 cx.stack({0, 0, 20, 20}, {3, 0, std::nullopt});
               }).paints().empty());
}

TEST(ProgressBar, FractionIsClamped) {
  // The bar's inner width is 96, starting at x 2. A fraction of 1.7 clamps to the full 96, NaN
  // gives 0, and 0.5 gives 48. The second fill is a one-pixel line along the top of the first.
  for (const auto& [fraction, width] :
       {std::pair{1.7f, 96.0f}, std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}, std::pair{0.5f, 48.0f}}) {
    Harness h;
    // Captured by copy: clang 14 cannot capture a structured binding.
    const auto fills =
        paints_of<Paint::Fill>(h.paint([fraction = fraction](Cx& cx) { cx.progress_bar({0, 0, 100, 10}, fraction); }));
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, (Rect{2, 2, width, 6}));
    EXPECT_EQ(fills[1].rect, (Rect{2, 2, width, 1}));
  }
}

struct Placed {
  Rect box;
  std::array<float, 2> first_line;
};

// Only the first image's x and y are read. The size is filled in as 27 × 17, which fits the
// one-line "abc" tooltips the placement test uses.
Placed tooltip(Harness& h, kv_ui::cx::Tooltip tip) {
  const auto& list = h.paint([&](Cx& cx) { cx.pending_tooltip = tip; });
  const auto images = paints_of<Paint::Image>(list);
  const auto lines = paints_of<Paint::Text>(list);
  EXPECT_FALSE(images.empty());
  EXPECT_EQ(lines.size(), tip.lines.size());
  return {{images.front().rect.x, images.front().rect.y, 27, 17}, lines.front().position};
}

TEST(Tooltip, Placement) {
  {
    Harness h;
    h.open();
    h.move(300, 100);  // near the right edge: flips to the pointer's left
    const Placed p = tooltip(h, {{"abc"}, {}, true});
    EXPECT_EQ(p.box.x, 300 - 8 - 27);
    EXPECT_EQ(p.box.y, 88);
    EXPECT_EQ(p.first_line, (std::array<float, 2>{270, 93}));
  }
  {
    Harness h;
    const Placed p = tooltip(h, {{"abc"}, {10, 0, 20, 20}, false});  // at the top: below the widget
    EXPECT_EQ(p.box.x, 6);
    EXPECT_EQ(p.box.y, 24);
  }
  {
    Harness h;
    h.insets = {10, 10, 10, 10};
    const Placed p = tooltip(h, {{"abc"}, {0, 0, 4, 4}, false});
    EXPECT_EQ(p.box.x, 12);
    EXPECT_EQ(p.box.y, 12);
  }
}

TEST(Tooltip, TheTitleStandsApart) {
  Harness h;
  const auto& list = h.paint([](Cx& cx) { cx.pending_tooltip = kv_ui::cx::Tooltip{{"a", "b", "c"}, {100, 100, 10, 10}, false}; });
  const auto lines = paints_of<Paint::Text>(list);
  ASSERT_EQ(lines.size(), 3u);
  // The title line is followed by a 12-pixel step, the other lines by 10.
  EXPECT_EQ(lines[1].position[1] - lines[0].position[1], 12);
  EXPECT_EQ(lines[2].position[1] - lines[1].position[1], 10);
}

}  // namespace

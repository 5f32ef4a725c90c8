/*
 * Tests the credits and changelog screens: how each scrolls, what stops it, and the fixed text
 * tables behind them. `frames` advances the clock in 0.05 s steps and draws after each step. `top`
 * reads the screen at the top of the `Ui` stack. The `Rolling` fixture puts `Credits` above a
 * plain `TestScreen`, so closing the credits would show up as a drop in stack size.
 */
#include "kv_ui/menus/changelog.hpp"
#include "kv_ui/menus/credits.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_ui::menus::changelog::Changelog;
using kv_ui::menus::credits::Credits;

// Draws `seconds` of frames 0.05 s apart.
void frames(ScreenRunner& run, double seconds) {
  // The count is rounded to the nearest frame so a quotient such as 19.999 still gives 20 frames;
  // 2 s gives 40 frames and 1 s gives 20.
  for (int k = 0; k < static_cast<int>(seconds / 0.05 + 0.5); ++k) {
    run.advance(0.05);
    run.draw();
  }
}

template <class Page>
const Page& top(const ScreenRunner& run) {
  // A reference `dynamic_cast` throws `std::bad_cast` when the top screen is not a `Page`, so a
  // wrong stack fails the test.
  return dynamic_cast<const Page&>(*run.ui.stack().back().screen);
}

struct Rolling : ScreenRunner {
  Rolling() {
    // The screen underneath keeps the stack at 2 while the credits stay open, which
    // `APressOrAWheelStopsThemForGood` checks.
    open(std::make_unique<TestScreen>());
    open(std::make_unique<Credits>());
  }
  float offset() const { return top<Credits>(*this).scroll().offset; }
};

TEST(Credits, TheyScrollElevenPixelsASecond) {
  Rolling run;
  EXPECT_EQ(run.offset(), 0);
  frames(run, 2);
  // 2 s at 11 px a second is 22 px, and the lower bound of 21 leaves room for frame timing.
  EXPECT_GE(run.offset(), 21);
  EXPECT_LE(run.offset(), 22);
  // The offset must land on whole pixels even while it moves by fractions each frame.
  EXPECT_EQ(run.offset(), std::floor(run.offset()));
}

TEST(Credits, APressOrAWheelStopsThemForGood) {
  for (const bool wheel : {false, true}) {
    Rolling run;
    frames(run, 1);
    const auto done = find_text(run.frame(), "Done");
    ASSERT_TRUE(done);
    if (wheel) {
      run.wheel(160, 120, -1);  // down one step of 22
    } else {
      run.press(done->paint.position[0] + 2, done->paint.position[1] + 2);
      // The press alone stops the scroll; releasing away from Done does not activate it, so the
      // credits stay on the stack.
      run.release(5, 5);  // off the button: it stays open
    }
    // After either input the offset must stay where it stopped for two more seconds.
    const float stopped = run.offset();
    frames(run, 2);
    EXPECT_EQ(run.offset(), stopped) << wheel;
    EXPECT_EQ(run.ui.stack().size(), 2u) << wheel;
  }
}

TEST(Credits, ReducedMotionKeepsThemStill) {
  Rolling run;
  run.options.reduce_motion = true;
  frames(run, 2);
  EXPECT_EQ(run.offset(), 0);
}

TEST(Credits, ThePadScrollsWithinTheEnds) {
  Rolling run;
  run.options.reduce_motion = true;
  // Up at the top is clamped at 0, and one step down moves 33 px.
  run.pad(kv_ui::state::direction::up);
  run.draw();
  EXPECT_EQ(run.offset(), 0);
  run.pad(kv_ui::state::direction::down);
  run.draw();
  EXPECT_EQ(run.offset(), 33);
  // 200 steps are enough to reach the bottom, and one more step must not move past it.
  for (int k = 0; k < 200; ++k) run.pad(kv_ui::state::direction::down);
  run.draw();
  const float end = run.offset();
  EXPECT_GT(end, 33);
  run.pad(kv_ui::state::direction::down);
  run.draw();
  EXPECT_EQ(run.offset(), end);
  // Turning motion back on must not restart the scroll once the pad has moved it.
  run.options.reduce_motion = false;
  frames(run, 1);
  EXPECT_EQ(run.offset(), end) << "the pad stopped the automatic scrolling";
}

TEST(Credits, ANarrowPageStillWrapsAtEightPixels) {
  Rolling run;
  // At 40 px wide the text still wraps at no less than 8 px, so its first wrapped line must appear
  // in the frame.
  run.view.size = {40, 240};
  run.draw();
  // "Kelvarn" at scale 2 in lines 8 pixels wide.
  const std::vector<std::string> lines = run.font->wrap("Kelvarn", 8);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(find_text(run.frame(), lines.front()));
}

TEST(Credits, TheTableHoldsItsFixedRows) {
  const auto rows = kv_ui::menus::credits::lines();
  ASSERT_EQ(rows.size(), 29u);
  using Line = kv_ui::menus::credits::Line;
  EXPECT_EQ(rows[0].kind, Line::title);
  EXPECT_EQ(rows[0].content, "Kelvarn");
  // Rows 3, 9, 16, 18, 24 and 27 are headings, row 0 is the title, and every other row is plain
  // text.
  const std::size_t headings[] = {3, 9, 16, 18, 24, 27};
  for (std::size_t k = 1; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].kind, std::ranges::count(headings, k) ? Line::heading : Line::text) << k;
  EXPECT_EQ(rows[28].content, "Thank you for playing.");
}

TEST(Changelog, ItHoldsThreeReleasesNewestFirst) {
  const struct {
    std::string_view version, title, date;
    std::vector<std::pair<std::string_view, std::size_t>> sections;
  } expected[] = {
      {"1.2.0",
       "The Updated Again! Update",
       "December 10, 2026",
       {{"New places", 6}, {"Mini Games", 3}, {"Weapons and gadgets", 2}, {"Horses, pets and babies", 3},
        {"Creatures", 3}, {"Building", 3}, {"Sky and weather", 2}, {"Texture packs", 1}, {"Seeing far", 1},
        {"Languages", 1}, {"Phones and controllers", 1}, {"Fixes", 2}}},
      {"1.1.0",
       "A Better Game Update",
       "December 10, 2026",
       {{"After dark", 4}, {"Fighting", 4}, {"Moving", 3}, {"Places", 3}, {"Building", 1}, {"Your character", 1},
        {"Fixes", 4}, {"Gone", 1}}},
      {"1.0.0", "The First Release", "December 9, 2026", {{"Everything before this", 1}}},
  };
  // Each entry is checked against its version, title and date, then against its list of section
  // headings, each paired with its paragraph count.
  const auto entries = kv_ui::menus::changelog::entries();
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(entries[k].version, expected[k].version);
    EXPECT_EQ(entries[k].title, expected[k].title);
    EXPECT_EQ(entries[k].date, expected[k].date);
    std::vector<std::pair<std::string_view, std::size_t>> sections;
    // The pairs are built in section order, so a reordered section fails the comparison.
    for (const auto& section : entries[k].sections) sections.emplace_back(section.heading, section.paragraphs.size());
    EXPECT_EQ(sections, expected[k].sections) << entries[k].version;
  }
}

TEST(Changelog, ItOpensOnTheNewestVersionAndNeverScrollsByItself) {
  ScreenRunner run;
  run.open(std::make_unique<Changelog>());
  // On opening, the newest version's line is visible at offset 0.
  EXPECT_TRUE(find_text(run.frame(), "Version 1.2.0, December 10, 2026"));
  frames(run, 2);
  EXPECT_EQ(top<Changelog>(run).scroll().offset, 0);
  run.pad(kv_ui::state::direction::down);
  run.draw();
  // The changelog has no automatic scroll, but a pad step moves it the same 33 px as the credits.
  EXPECT_EQ(top<Changelog>(run).scroll().offset, 33);
}

}  // namespace

/*
 * Tests the chat, player list, detail and scoreboard panels. Each test fills the fixture's input
 * vectors, copies them into the InWorld snapshot and runs one panel function as the screen's step.
 * It then reads the text and fill paints of the resulting draw list. The fixture opens one
 * in-world screen and hides the world's own HUD, so only the panel under test paints. Inputs must
 * be set before paint, because paint copies them into world on every call. Cases also feed NaN,
 * the smallest int64, a 1 × 1 area and a second language to check edge handling.
 */
#include "harness.hpp"
#include "kv_core/lang.hpp"
#include "kv_ui/hud/panels.hpp"
#include "kv_ui/hud/text_lines.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kv_ui_test {
namespace {

using kv_ui::hud::ChatMessage;
using kv_ui::hud::PlayerEntry;
using kv_ui::hud::SideLine;

// Each test gets a fresh fixture, so the sizes and inputs one test sets do not carry into the
// next.
struct HudPanels : testing::Test {
  Harness harness;
  kv_ui::InWorld world;
  // Panel inputs. paint copies all four into world on each call, so a test edits them and paints
  // again to see the change.
  std::vector<ChatMessage> chat;
  std::vector<PlayerEntry> players;
  std::vector<std::string> detail_lines;
  std::vector<SideLine> side_lines;
  std::string title = "Scores";
  // Kept by the fixture across chat_frame calls, so repeated frames go through one wrap cache.
  kv_ui::hud::ChatWrap wrap;

  TestScreen* screen = nullptr;

  // One screen of the world, opened before it starts, runs each step.
  HudPanels() {
    // Points at the screen the harness opened; every paint installs its step on it.
    screen = &harness.open();
    screen->screen_flags.in_world = true;
    world.hud_hidden = true;  // the display's own pass stays out of the way
    harness.world = &world;
  }

  // Copies the inputs into world, makes step the screen's run callback and draws one frame,
  // returning the harness's draw list for that frame.
  const DrawList& paint(std::function<void(kv_ui::cx::Cx&)> step) {
    world.chat = chat;
    world.players = players;
    world.details = detail_lines;
    world.side_lines = side_lines;
    screen->on_run = std::move(step);
    return harness.draw();
  }
  const DrawList& chat_frame() {
    return paint([this](kv_ui::cx::Cx& cx) { kv_ui::hud::chat_lines(cx, wrap, 200); });
  }
  const DrawList& score_frame() {
    // score_title is set only here, so scoreboard tests change title before calling this.
    world.score_title = title;
    return paint(kv_ui::hud::scoreboard);
  }
};

TEST_F(HudPanels, ChatShowsTheLastTenSecondsFading) {
  // At 10 the message is gone, at 9.5 it paints with alpha 128, and NaN paints nothing. That
  // leaves one line at x 6, y 191.
  chat = {{"old", 10}, {"half", 9.5f}, {"nan", std::numeric_limits<float>::quiet_NaN()}};
  const auto lines = paints_of<Paint::Text>(chat_frame());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "half");
  EXPECT_EQ(lines[0].color.a, 128);
  EXPECT_EQ(lines[0].position, (std::array<float, 2>{6, 191}));
}

TEST_F(HudPanels, ChatKeepsTheNewestTenLines) {
  // Eleven messages paint ten lines, newest first: m10 at the front, m1 at the back, and m0
  // dropped.
  for (int i = 0; i < 11; ++i) chat.push_back({fmt::format("m{}", i), 1});
  auto lines = paints_of<Paint::Text>(chat_frame());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front().text, "m10");
  EXPECT_EQ(lines.back().text, "m1");

  // A message of 12 lines keeps its last 10; kind 5 has the colour of kind 1.
  std::string long_text;
  // Twelve 20-letter words, a to l, joined by single blanks, each landing on its own line. The
  // last ten kept run from c to l, with l painted first.
  for (int i = 0; i < 12; ++i) long_text += std::string(i == 0 ? 0 : 1, ' ') + std::string(20, char('a' + i));
  chat = {{long_text, 1, 5}};
  lines = paints_of<Paint::Text>(chat_frame());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front().text, std::string(20, 'l'));
  EXPECT_EQ(lines.back().text, std::string(20, 'c'));
  EXPECT_EQ(lines.front().color, kv_core::Color::rgb(0xe9dca0));
}

TEST_F(HudPanels, ChatOnTouchGoesUnderTheDetailLinesShown) {
  harness.input_mode = kv_ui::input_mode::touch;
  chat = {{"hi", 1}};
  detail_lines = {"a", "b"};
  // Two detail rows at 10 each put the chat at y 4 + 20 + 1 = 25.
  EXPECT_EQ(paints_of<Paint::Text>(chat_frame()).at(0).position[1], 4 + 20 + 1);
  // 240 high: 19 rows a column; a longer list still puts the chat under 19.
  detail_lines.assign(50, "d");
  EXPECT_EQ(paints_of<Paint::Text>(chat_frame()).at(0).position[1], 4 + 190 + 1);
}

TEST_F(HudPanels, PlayerListShowsSixtyInFiveColumns) {
  world.show_players = true;
  harness.size = {1000, 240};  // room for whole names
  // The second field picks the suffix: p1 (1) shows survival and p59 (59 % 4 = 3) shows spectator,
  // each after §7.
  for (int i = 0; i < 61; ++i) players.push_back({fmt::format("p{}", i), static_cast<std::uint8_t>(i % 4)});
  players[0].name = "menu.quit";
  const DrawList& list = paint(kv_ui::hud::player_list);
  // The header counts all 61 players while only 60 rows paint; p60 is left out.
  EXPECT_TRUE(find_text(list, "61 playing"));
  EXPECT_TRUE(find_text(list, "menu.quit"));
  EXPECT_TRUE(find_text(list, "p1 §7(survival)"));
  EXPECT_TRUE(find_text(list, "p59 §7(spectator)"));
  EXPECT_FALSE(find_text(list, "p60"));
  std::vector<float> columns;
  for (const Paint::Fill& cell : paints_of<Paint::Fill>(list))
    if (cell.color.a == 22) columns.push_back(cell.rect.x);
  ASSERT_EQ(columns.size(), 60u);
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(std::unique(columns.begin(), columns.end()) - columns.begin(), 5);
}

// Outside English the panels' own wording and names the catalog does not
// know are marked, so the drawer shows them as they are.
TEST_F(HudPanels, OwnWordingAndUnknownNamesAreMarkedInAnotherLanguage) {
  // Installs a catalog under Lang::ja for this test. On destruction it reinstalls English with an
  // empty catalog, so later tests start in English.
  struct French {
    French() {
      kv_core::lang::Catalog catalog;
      for (const auto& [english, translation] : {std::pair{"{} playing", "{} en jeu"}, {"survival", "survie"},
                                                 {"to {}", "vers {}"}})
        EXPECT_TRUE(catalog.add(english, translation)) << english;
      // A given name is painted without the mark, unlike Alex and Bob.
      catalog.given_names.insert("Steve");
      catalog.index();
      kv_core::lang::install(kv_core::lang::Lang::ja, std::move(catalog));
    }
    ~French() { kv_core::lang::install(kv_core::lang::Lang::en, {}); }
  } french;
  const std::string mark(kv_core::lang::mark);

  world.show_players = true;
  harness.size = {1000, 240};
  players = {{"Steve", 0}, {"Alex", 0}, {"Bob", 1}};
  const DrawList& list = paint(kv_ui::hud::player_list);
  // The translated header and the unknown names carry the mark, and Bob's suffix is translated
  // too.
  EXPECT_TRUE(find_text(list, mark + "3 en jeu"));
  EXPECT_TRUE(find_text(list, "Steve"));
  EXPECT_TRUE(find_text(list, mark + "Alex"));
  EXPECT_TRUE(find_text(list, mark + "Bob §7(survie)"));

  world.show_players = false;
  // #goal 9 goes through the translated to {} pattern and the #feed: prefix is dropped from its
  // text. The plain title is marked as well.
  side_lines = {{"#red", 1}, {"#goal", 9}, {"#feed:Steve scored", 0}, {"Alex", 2}};
  const DrawList& scores = score_frame();
  EXPECT_TRUE(find_text(scores, mark + "vers 9"));
  EXPECT_TRUE(find_text(scores, mark + "Steve scored"));
  EXPECT_TRUE(find_text(scores, mark + "Alex"));
  EXPECT_TRUE(find_text(scores, mark + "Scores"));
}

TEST_F(HudPanels, DetailsFillTwoColumnsAtMost) {
  harness.size = {320, 90};  // 4 rows a column
  // Eight rows fill the left column first, then the right, and the ninth is dropped. The empty
  // second row takes a place but paints nothing, so seven texts appear.
  detail_lines = {"l0", "", "l2", "l3", "r0", "r1", "r2", "r3", "gone"};
  const DrawList& list = paint(kv_ui::hud::details);
  EXPECT_FALSE(find_text(list, "gone"));
  // Row 2 of the left column: x 3 and y 3 + 2 × 10 = 23.
  EXPECT_EQ(find_text(list, "l2")->paint.position, (std::array<float, 2>{3, 23}));
  const float width = static_cast<float>(harness.font->width("r1"));
  // The right column is right-aligned with a margin of 3, and r1 is its row 1 at y 13.
  EXPECT_EQ(find_text(list, "r1")->paint.position, (std::array<float, 2>{320 - width - 3, 13}));
  EXPECT_EQ(paints_of<Paint::Text>(list).size(), 7u);
}

TEST_F(HudPanels, TeamScoresMakeTheHeaderWithoutTheSideList) {
  // #team:blue marks the player's team, which gets the full-alpha highlight fill.
  side_lines = {{"#red", 3}, {"#blue", 5}, {"#team:blue", 0}};
  const DrawList& list = score_frame();
  // With team scores the header replaces the title, and no side list paints.
  EXPECT_FALSE(find_text(list, "Scores"));
  EXPECT_TRUE(find_text(list, "3"));
  EXPECT_TRUE(find_text(list, "5"));
  const auto fills = paints_of<Paint::Fill>(list);
  const auto has = [&](std::uint32_t rgb, std::uint8_t alpha) {
    return std::any_of(fills.begin(), fills.end(),
                       [&](const Paint::Fill& fill) { return fill.color == kv_core::Color::rgb(rgb, alpha); });
  };
  EXPECT_TRUE(has(0xa83c38, 230));
  EXPECT_TRUE(has(0x3a5ca0, 230));
  EXPECT_TRUE(has(0xf4e6c8, 255));  // the player's team
}

TEST_F(HudPanels, ClockGoalAndFeed) {
  // A clock of 7000 shows 99:59 and the smallest int64 score is printed in full. Of four feed
  // lines, only the first three show.
  side_lines = {{"#clock", 7000}, {"#red", std::numeric_limits<std::int64_t>::min()}, {"#goal", 9}};
  for (int i = 0; i < 4; ++i) side_lines.push_back({fmt::format("#feed:f{}", i), 0});
  side_lines.push_back({"plain", 2});
  const DrawList& list = score_frame();
  EXPECT_TRUE(find_text(list, "99:59"));
  EXPECT_TRUE(find_text(list, "to 9"));
  EXPECT_TRUE(find_text(list, "-9223372036854775808"));
  EXPECT_TRUE(find_text(list, "f2"));
  EXPECT_FALSE(find_text(list, "f3"));
  EXPECT_TRUE(find_text(list, "Scores"));
  EXPECT_TRUE(find_text(list, "plain"));

  // A negative clock means no clock, so only the titled side list paints, with two fills.
  side_lines = {{"#clock", -1}};
  EXPECT_TRUE(find_text(score_frame(), "Scores"));  // no clock: the side list alone
  EXPECT_EQ(paints_of<Paint::Fill>(score_frame()).size(), 2u);
}

TEST_F(HudPanels, CutsCountCharacters) {
  std::string feed;
  // Each é is two bytes in UTF-8, so 100 of them are 200 bytes. A 160-byte result means the cut
  // kept 80 whole characters.
  for (int i = 0; i < 100; ++i) feed += "é";
  side_lines = {{"#feed:" + feed, 0}};
  harness.size = {2000, 240};
  const auto lines = paints_of<Paint::Text>(score_frame());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.size(), 160u);
}

TEST_F(HudPanels, ATinyAreaDrawsWithoutFailing) {
  // A 1 × 1 area with every panel run in one step; the test passes if drawing finishes.
  harness.size = {1, 1};
  world.show_players = true;
  chat = {{"hello there", 1}};
  players = {{"a", 1}};
  detail_lines = {"x", "y", "z"};
  side_lines = {{"line", 4}, {"#red", 1}, {"#feed:f", 0}, {"#clock", 5}};
  world.score_title = title;
  paint([this](kv_ui::cx::Cx& cx) {
    kv_ui::hud::chat_lines(cx, wrap, 1);
    kv_ui::hud::player_list(cx);
    kv_ui::hud::details(cx);
    kv_ui::hud::scoreboard(cx);
    kv_ui::hud::centre_line(cx, "hi", 0, 1);
    kv_ui::hud::big_title(cx, "Title", 4, 0, 1);
  });
  const kv_core::font::Font font = kv_test::ascii_font();
  // At width 0 both fitters still return at least one line rather than none.
  EXPECT_FALSE(kv_ui::hud::fit_hint(font, "a  ·  b", 0).empty());
  EXPECT_FALSE(kv_ui::hud::fit_coded_line(font, "§ca b", 0).empty());
}

}  // namespace
}  // namespace kv_ui_test

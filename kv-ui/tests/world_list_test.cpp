/*
 * Tests the world list menu through Worlds, a ScreenRunner that fills view.worlds and opens a
 * WorldList. The tests cover how the selection follows changes to the list, the greyed buttons of
 * an empty list, double-click and Enter to play, and the edit, create, duplicate and delete
 * buttons with the screens they push. They also cover the free functions proposed_name, size_text
 * and summary, and the button column of the touch layout.
 */
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/create.hpp"
#include "kv_ui/menus/edit.hpp"
#include "kv_ui/menus/import.hpp"
#include "kv_ui/menus/worlds.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::SavedWorld;
using kv_ui::menus::worlds::WorldList;

// The reference time for summaries. A last_played of now − 180 reads as "played 3 minutes ago".
constexpr std::uint64_t now = 1'700'000'000;  // the kit's wall clock

// Defaults to two worlds, w1 "Home" then w2 "Away", with mouse input, and opens the list as the
// only screen.
struct Worlds : ScreenRunner {
  explicit Worlds(std::vector<SavedWorld> worlds = {{.id = "w1", .name = "Home"}, {.id = "w2", .name = "Away"}},
                  std::uint8_t mode = kv_ui::input_mode::mouse) {
    view.input_mode = mode;
    view.worlds = std::move(worlds);
    open(std::make_unique<WorldList>());
  }

  // The dynamic_cast on a reference throws std::bad_cast if the top screen is not a WorldList.
  const WorldList& list() const { return dynamic_cast<const WorldList&>(*ui.stack().back().screen); }
  // Gives nullopt when no text with this label was painted in the last frame.
  std::optional<kv_core::Color> label_color(std::string_view label) const {
    const auto text = find_text(frame(), label);
    return text ? std::optional(text->paint.color) : std::nullopt;
  }
};

// The selection follows the world's id rather than its row. A removed w2 falls back to the first
// row, w1. A w2 that has moved to the second row stays selected. An empty list selects nothing.
TEST(WorldList, TheSelectionFollowsTheList) {
  const struct {
    std::vector<SavedWorld> after;
    std::optional<std::string> selected;
  } cases[] = {{{}, std::nullopt},
               {{{.id = "w1", .name = "Home"}, {.id = "w3", .name = "Other"}}, "w1"},  // w2 is gone
               {{{.id = "w3", .name = "Other"}, {.id = "w2", .name = "Away"}}, "w2"}};
  for (const auto& c : cases) {
    Worlds run;
    EXPECT_EQ(run.list().selected(), "w1") << "the first world at first";
    run.click("Away");
    ASSERT_EQ(run.list().selected(), "w2");
    // The new list applies on the next frame.
    run.view.worlds = c.after;
    run.draw();
    EXPECT_EQ(run.list().selected(), c.selected) << c.after.size();
  }
}

TEST(WorldList, AnEmptyListOffersOnlyCreateImportAndBack) {
  Worlds run(std::vector<SavedWorld>{});
  EXPECT_TRUE(find_text(run.frame(), "No worlds yet."));
  EXPECT_TRUE(find_text(run.frame(), "Create one and put the kettle on."));
  for (const std::string_view grey : {"Play Selected World", "Edit", "Duplicate", "Delete"}) {
    EXPECT_EQ(run.label_color(grey), kv_ui::style::disabled) << grey;
    // A click on a disabled button neither queues an action nor changes the stack.
    const Call call = run.click(grey);
    EXPECT_TRUE(call.actions.empty() && call.stack.none()) << grey;
  }
  EXPECT_EQ(run.label_color("Import Minecraft World"), kv_ui::style::white);
  EXPECT_EQ(run.click("Import Minecraft World").stack.pushed,
            std::vector<std::type_index>{typeid(kv_ui::menus::import::ImportWorld)});

  // The pad's focus starts on Create New World.
  Worlds pad(std::vector<SavedWorld>{}, kv_ui::input_mode::pad);
  // In pad mode the focused button is drawn in the highlight colour.
  EXPECT_EQ(pad.label_color("Create New World"), kv_ui::style::highlight);
  // Pad button 4 presses the focused button, which pushes CreateWorld.
  EXPECT_EQ(pad.pad(4).stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::create::CreateWorld)});
}

TEST(WorldList, APointerPlaysARowOnADoubleClickOnly) {
  const struct {
    double apart;
    std::string_view second;
    bool plays;
  } cases[] = {{0.44, "Home", true}, {0.45, "Home", false}, {0.1, "Away", false}};
  for (const auto& c : cases) {
    Worlds run;
    run.view.clock = 100;  // where 100 + 0.45 lies above, and 100 + 0.44 below, the exact sums
    // The first click only selects the row and requests nothing.
    EXPECT_TRUE(run.click("Home").requests().empty());
    // The second click must follow within less than 0.45 s, and on the same row, to play the
    // world.
    run.advance(c.apart);
    const Actions expected = c.plays ? Actions{{UiActionKind::PlayWorld, std::string("w1")}} : Actions{};
    EXPECT_EQ(run.click(c.second).requests(), expected) << c.apart << " " << c.second;
  }
}

TEST(WorldList, EnterPlaysTheFocusedRowOnlyWhenItIsSelected) {
  Worlds run;
  run.key(UiKey::Down);  // shows the focus on the selected first row
  EXPECT_EQ(run.key(UiKey::Enter).requests(), (Actions{{UiActionKind::PlayWorld, std::string("w1")}}));
  // Down moves the focus to w2's row without playing anything.
  run.key(UiKey::Down);
  // Enter on a focused row that is not yet selected only selects it. A second Enter plays it.
  EXPECT_TRUE(run.key(UiKey::Enter).requests().empty());
  EXPECT_EQ(run.list().selected(), "w2");
  EXPECT_EQ(run.key(UiKey::Enter).requests(), (Actions{{UiActionKind::PlayWorld, std::string("w2")}}));
}

TEST(WorldList, TheButtonsActOnTheSelectedWorld) {
  Worlds run;
  run.click("Away");
  EXPECT_EQ(run.click("Play Selected World").requests(), (Actions{{UiActionKind::PlayWorld, std::string("w2")}}));
  EXPECT_EQ(run.click("Duplicate").requests(), (Actions{{UiActionKind::DuplicateWorld, std::string("w2")}}));

  // Edit opens an EditWorld whose name field starts with the selected world's name and takes at
  // most 32 characters.
  const Call edit = run.click("Edit");
  ASSERT_EQ(edit.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::edit::EditWorld)});
  const auto& editor = dynamic_cast<const kv_ui::menus::edit::EditWorld&>(*run.ui.stack().back().screen);
  EXPECT_EQ(editor.name_field().text, "Away");
  EXPECT_EQ(editor.name_field().max_chars, 32u);
  run.draw();
  // Pops the editor, so the list is on top again.
  run.back();

  // With "New World" taken, Create proposes "New World 2" both as the name and in the options it
  // carries.
  run.view.worlds.push_back({.id = "w3", .name = "New World"});
  run.draw();
  ASSERT_EQ(run.click("Create New World").stack.pushed,
            std::vector<std::type_index>{typeid(kv_ui::menus::create::CreateWorld)});
  const auto& created = dynamic_cast<const kv_ui::menus::create::CreateWorld&>(*run.ui.stack().back().screen);
  EXPECT_EQ(created.name(), "New World 2");
  EXPECT_EQ(created.options()->name, "New World 2");
  run.draw();
  run.back();
  run.draw();
  // Back leaves the list and pushes nothing.
  EXPECT_EQ(run.click("Back").stack, (StackChange{1, {}}));
}

// The name offered is "New World" if free, and otherwise "New World N" for the smallest free N
// from 2. The comparison is exact, so "new world 2" does not take "New World 2".
TEST(WorldList, NewWorldsAreOfferedTheFirstFreeName) {
  const struct {
    std::vector<std::string> names;
    std::string proposed;
  } cases[] = {{{"New World", "New World 2"}, "New World 3"},
               {{"New World 2"}, "New World"},
               {{}, "New World"},
               {{"New World", "New World 3"}, "New World 2"},
               {{"New World", "new world 2"}, "New World 2"}};
  for (const auto& c : cases) {
    std::vector<SavedWorld> worlds;
    for (const std::string& name : c.names) worlds.push_back({.id = name, .name = name});
    EXPECT_EQ(kv_ui::menus::worlds::proposed_name(worlds), c.proposed) << c.names.size();
  }
}

// Sizes use steps of 1024. Below 1 MiB, KB is rounded up, so 1 byte reads 1 KB and 1 048 575 bytes
// reads 1024 KB. From 1 048 576 bytes up, MB and then GB are given with one decimal. The largest
// uint64 is about 2^64, and 2^64 / 2^30 = 17179869184 GB.
TEST(WorldList, SizesReadInKilobytesUpToAMegabyte) {
  const struct {
    std::uint64_t bytes;
    std::string_view text;
  } cases[] = {{0, "0 KB"},           {1, "1 KB"},           {1'048'575, "1024 KB"}, {1'048'576, "1.0 MB"},
               {1'572'864, "1.5 MB"}, {3ull << 30, "3.0 GB"}, {~0ull, "17179869184.0 GB"}};
  for (const auto& c : cases) EXPECT_EQ(kv_ui::menus::worlds::size_text(c.bytes), c.text) << c.bytes;
}

// A last_played of 0 reads "not played yet". hardcore shows Hardcore in place of the mode. Modes
// 1, 2 and 3 read Survival, Adventure and Spectator, and the default mode reads Creative. Kinds 1,
// 2 and 3 read Superflat, Large Biomes and Amplified, and an unknown kind such as 9 reads Default.
TEST(WorldList, TheSummaryTellsPlayModeKindAndSize) {
  const struct {
    SavedWorld world;
    std::string_view text;
  } cases[] = {
      {{.id = "w", .name = "W", .last_played = 0, .size = 2048}, "not played yet, Creative, Default, 2 KB"},
      {{.id = "w", .name = "W", .last_played = now - 180, .size = 1, .hardcore = true, .mode = 2, .kind = 1},
       "played 3 minutes ago, Hardcore, Superflat, 1 KB"},
      {{.id = "w", .name = "W", .last_played = now, .mode = 1, .kind = 2}, "played just now, Survival, Large Biomes, 0 KB"},
      {{.id = "w", .name = "W", .last_played = now, .mode = 3, .kind = 3}, "played just now, Spectator, Amplified, 0 KB"},
      {{.id = "w", .name = "W", .last_played = now, .mode = 2, .kind = 9}, "played just now, Adventure, Default, 0 KB"},
  };
  for (const auto& c : cases) {
    // The expected text is passed through kv_core::lang::own before the comparison.
    const std::string line = kv_ui::menus::worlds::summary(c.world, now);
    EXPECT_EQ(line, kv_core::lang::own(std::string(c.text))) << c.text;
  }

  // The same summary also appears on the row in the drawn list.
  Worlds run({{.id = "w1", .name = "Home", .last_played = now - 180, .mode = 1}});
  EXPECT_TRUE(find_text(run.frame(), "played 3 minutes ago, Survival, Default, 0 KB"));
}

TEST(WorldList, TheDeleteKeyAsksFirst) {
  Worlds run;
  // Delete asks through a Confirm screen and requests nothing until the user confirms.
  const Call asked = run.key(UiKey::Delete);
  EXPECT_TRUE(asked.requests().empty());
  ASSERT_EQ(asked.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::confirm::Confirm)});
  run.draw();
  EXPECT_TRUE(find_text(run.frame(), "Delete World?"));
  EXPECT_TRUE(std::ranges::any_of(seen<Paint::Text>(run.frame()), [](const Seen<Paint::Text>& text) {
    return text.paint.text.starts_with("\"Home\" and all of its backups");
  }));

  // Confirming requests DeleteWorld for the selected w1, pushes nothing, and leaves the WorldList
  // on top.
  const Call confirmed = run.click("Delete");
  EXPECT_EQ(confirmed.requests(), (Actions{{UiActionKind::DeleteWorld, std::string("w1")}}));
  EXPECT_EQ(confirmed.stack, (StackChange{1, {}}));
  EXPECT_TRUE(dynamic_cast<const WorldList*>(run.ui.stack().back().screen.get()));

  // With no world selected, Delete does nothing.
  Worlds none(std::vector<SavedWorld>{});
  const Call nothing = none.key(UiKey::Delete);
  EXPECT_TRUE(nothing.actions.empty() && nothing.stack.none());
}

TEST(WorldList, OnTouchTheButtonsStandInAColumnRightOfTheList) {
  Worlds run({{.id = "w1", .name = "Home"}}, kv_ui::input_mode::touch);
  run.view.size = {600, 400};  // a 520 × 320 panel at (40, 40); B is 22
  run.draw();
  // The body runs from (47, 61), 506 wide, down to the footer's bottom at 353.
  EXPECT_EQ(picture_bounds(run.frame(), "ui_field"), (Rect{47, 61, 354, 292}));
  const struct {
    int index;
    std::string_view label;
  } column[] = {{0, "Play"}, {1, "New World"}, {2, "Import"}, {3, "Edit"}, {4, "Duplicate"}, {5, "Delete"}, {6, "Back"}};
  for (const auto& button : column) {
    const auto text = find_text(run.frame(), button.label);
    ASSERT_TRUE(text) << button.label;
    // The buttons stand 26 apart from y 61, 22 tall with a gap of 4. Each label must start at or
    // right of x 405, and its 7-high text must lie inside its own button.
    const float top = 61 + 26.0f * static_cast<float>(button.index);
    EXPECT_GE(text->paint.position[0], 405) << button.label;
    EXPECT_GE(text->paint.position[1], top) << button.label;
    EXPECT_LT(text->paint.position[1] + 7, top + 22) << button.label;
  }
  // The list's field ends at 47 + 354 = 401, and the column starts 4 further on, at 405. The tap
  // at x 552 is one short of the body's right edge at 47 + 506 = 553, and 21 down in the Play
  // button.
  EXPECT_EQ(run.tap(405 + 147, 61 + 21).requests(), (Actions{{UiActionKind::PlayWorld, std::string("w1")}}));
  // Back is the seventh button, index 6, at y 61 + 26 × 6.
  EXPECT_EQ(run.tap(405 + 147, 61 + 26 * 6 + 21).stack, (StackChange{1, {}}));
}

}  // namespace

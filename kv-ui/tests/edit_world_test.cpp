/*
 * Tests the world editor and the backups list, plus the helpers backup_kind and backup_status.
 * Below lists two worlds and puts a stub screen under the tested one, so stack changes count how
 * many screens a button pops. Editing and Listing then open EditWorld or Backups on top. Requests
 * go out as UiActions, and the host's answer is played by editing view.worlds or view.backups
 * before the next draw. A RestoreMark in the Ui's shared memory carries a restore across screens.
 */
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/edit.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::Backup;
using kv_ui::menus::edit::Backups;
using kv_ui::menus::edit::EditWorld;
using kv_ui::menus::edit::RestoreMark;
using Pair = std::array<std::string, 2>;

constexpr std::int64_t now = 1'700'000'000;  // the kit's wall clock

// A stub screen under the one the test opens, so that pops can be counted.
struct Below : ScreenRunner {
  Below() {
    view.worlds = {{.id = "w1", .name = "Home"}, {.id = "w2", .name = "Away"}};
    open(std::make_unique<TestScreen>());
  }

  // None when the label is not in the last frame.
  std::optional<kv_core::Color> label_color(std::string_view label) const {
    const auto text = find_text(frame(), label);
    return text ? std::optional(text->paint.color) : std::nullopt;
  }
  bool shows(std::string_view text) const { return find_text(frame(), text).has_value(); }
  // The mark lives in shared memory rather than in one screen, so every Backups screen reads the
  // same one.
  RestoreMark& mark() { return ui.shared().memory.get<RestoreMark>(); }
};

struct Editing : Below {
  Editing() { open(std::make_unique<EditWorld>("w1", "Home")); }

  // Clears the name field and types `name` into it.
  void type_name(std::string_view name) {
    const auto caption = find_text(frame(), "World name");
    ASSERT_TRUE(caption);
    // Clicks 20 px right of and below the caption, where the field is, to focus it.
    click(caption->paint.position[0] + 20, caption->paint.position[1] + 20);
    draw();
    key(UiKey::End);
    // Forty backspaces from the end clear any name the field can hold, since names are cut to 32
    // characters.
    for (int k = 0; k < 40; ++k) key(UiKey::Backspace);
    text(name);
    draw();
  }
};

TEST(EditWorld, RenameSendsTheTrimmedNameOnlyWhenItChanges) {
  const struct {
    std::string typed;
    std::optional<std::string> sent;
  } cases[] = {{"Home", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {" Keep ", "Keep"},
               {" Home ", std::nullopt}, {std::string(40, 'x'), std::string(32, 'x')}};
  // Names are trimmed and cut to 32 characters. An empty or blank result, or one equal to the
  // current name Home, sends nothing and keeps Rename disabled. Enter does what the button does,
  // and neither closes the editor.
  for (const auto& c : cases) {
    for (const bool by_enter : {false, true}) {
      Editing run;
      run.type_name(c.typed);
      EXPECT_EQ(run.label_color("Rename"), c.sent ? kv_ui::style::white : kv_ui::style::disabled) << c.typed;
      const Call call = by_enter ? run.key(UiKey::Enter) : run.click("Rename");
      const Actions expected = c.sent ? Actions{{UiActionKind::RenameWorld, Pair{"w1", *c.sent}}} : Actions{};
      EXPECT_EQ(call.requests(), expected) << c.typed << " " << by_enter;
      EXPECT_TRUE(call.stack.none()) << c.typed;
    }
  }
}

TEST(EditWorld, DoneRenamesAChangedNameThenCloses) {
  Editing unchanged;
  // Done with no change pops just the editor.
  const Call plain = unchanged.click("Done");
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_EQ(plain.stack, (StackChange{1, {}}));

  Editing changed;
  changed.type_name("Castle");
  const Call renamed = changed.click("Done");
  EXPECT_EQ(renamed.requests(), (Actions{{UiActionKind::RenameWorld, Pair{"w1", "Castle"}}}));
  EXPECT_EQ(renamed.stack, (StackChange{1, {}}));
}

TEST(EditWorld, ItClosesWhenTheWorldIsGone) {
  Editing run;
  // Once w1 leaves the list, the next draw closes the editor without asking for anything.
  run.view.worlds.erase(run.view.worlds.begin());
  const Call call = run.draw();
  EXPECT_EQ(call.stack, (StackChange{1, {}}));
  EXPECT_TRUE(call.actions.empty());
}

TEST(EditWorld, DuplicateAsksTheHostAndCloses) {
  Editing run;
  const Call call = run.click("Duplicate");
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::DuplicateWorld, std::string("w1")}}));
  EXPECT_EQ(call.stack, (StackChange{1, {}}));
}

TEST(EditWorld, ADeleteConfirmedClosesTheDialogAndTheEditor) {
  Editing run;
  // Delete... only pushes a Confirm; the delete is sent by the dialog's Delete button.
  const Call asked = run.click("Delete...");
  EXPECT_TRUE(asked.requests().empty());
  EXPECT_EQ(asked.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::confirm::Confirm)});
  run.draw();
  const Call confirmed = run.click("Delete");
  EXPECT_EQ(confirmed.requests(), (Actions{{UiActionKind::DeleteWorld, std::string("w1")}}));
  // Confirming pops two screens, the dialog and the editor.
  EXPECT_EQ(confirmed.stack, (StackChange{2, {}}));
  EXPECT_EQ(run.ui.stack().size(), 1u) << "the stub stays";

  Editing cancelled;
  cancelled.click("Delete...");
  cancelled.draw();
  // Cancel pops only the dialog.
  EXPECT_EQ(cancelled.click("Cancel").stack, (StackChange{1, {}}));
  EXPECT_TRUE(dynamic_cast<const EditWorld*>(cancelled.ui.stack().back().screen.get()));
}

TEST(EditWorld, BackUpNowShowsProgressUntilTheHostListsTheBackup) {
  Editing run;
  // 180 s before the kit's clock reads as 3 minutes; the world gives no size, so it shows 0 KB.
  run.view.worlds[0].last_played = now - 180;
  run.draw();
  EXPECT_TRUE(run.shows("played 3 minutes ago, Creative, Default, 0 KB"));
  // The backup is asked for first and then a fresh list, and that list is how the screen learns
  // the backup is done.
  EXPECT_EQ(run.click("Back Up Now").requests(),
            (Actions{{UiActionKind::BackUpWorld, std::string("w1")}, {UiActionKind::ListBackups, std::string("w1")}}));
  run.draw();
  EXPECT_TRUE(run.shows("Backing up..."));
  // A listed backup 1 s older than the request counts as the new one.
  run.view.backups = {{.id = "b", .time = now - 1}};
  run.draw();
  EXPECT_TRUE(run.shows("Backup saved."));
  EXPECT_EQ(run.click("Backups...").stack.pushed, std::vector<std::type_index>{typeid(Backups)});
}

// The kind comes from the third underscore-separated field: auto or safety, even with more fields
// after it. An empty first field still counts. A missing or empty third field, or any other word,
// means made by you.
TEST(Backups, KindsComeFromTheThirdFieldOfTheId) {
  const struct {
    std::string_view id, kind;
  } cases[] = {{"20261210_101500_auto", "Made automatically"},
               {"_x_safety", "Kept from before a restore"},
               {"20261210_101500_safety_2", "Kept from before a restore"},
               {"20261210_101500", "Made by you"},
               {"20261210_101500_", "Made by you"},
               {"auto", "Made by you"},
               {"20261210_101500_mine", "Made by you"}};
  for (const auto& c : cases) EXPECT_EQ(kv_ui::menus::edit::backup_kind(c.id), c.kind) << c.id;
}

// A backup counts when its time is no more than one second before the request: 99 for 100 counts,
// 98 does not, and any later time counts. The cases at 0 and at the top of the range check that
// neither end wraps around.
TEST(Backups, ABackupIsSavedOnceOneNoMoreThanASecondOlderIsListed) {
  const std::uint64_t top = ~0ull;
  const struct {
    std::vector<Backup> backups;
    std::uint64_t request;
    std::string_view status;
  } cases[] = {{{{.id = "a", .time = 99}}, 100, "Backup saved."},
               {{{.id = "a", .time = 98}}, 100, "Backing up..."},
               {{{.id = "a", .time = 98}, {.id = "b", .time = 120}}, 100, "Backup saved."},
               {{}, 100, "Backing up..."},
               {{{.id = "a", .time = 0}}, 0, "Backup saved."},
               {{{.id = "a", .time = top}}, 5, "Backup saved."},
               {{{.id = "a", .time = top - 2}}, top, "Backing up..."}};
  for (const auto& c : cases)
    EXPECT_EQ(kv_ui::menus::edit::backup_status(c.backups, c.request), c.status) << c.request;
}

struct Listing : Below {
  explicit Listing(std::string world = "w1") {
    // 1'572'864 bytes is 1.5 × 1024 × 1024, shown as 1.5 MB; 10 bytes shows as 1 KB.
    view.backups = {{.id = "20261210_101500_auto", .time = now - 60, .size = 1'572'864},
                    {.id = "20261209_090000_mine", .time = now - 7200, .size = 10}};
    // Titles follow the two worlds that Below sets up.
    opened = open(std::make_unique<Backups>(world, world == "w1" ? "Home" : "Away"));
  }
  Call opened;
};

TEST(Backups, TheFirstPassAsksForTheListAndClearsTheRestoreMark) {
  Below run;
  // A mark as an earlier restore of the same world would leave it.
  run.mark().world = "w1";
  const Call opened = run.open(std::make_unique<Backups>("w1", "Home"));
  EXPECT_EQ(opened.requests(), (Actions{{UiActionKind::ListBackups, std::string("w1")}}));
  EXPECT_EQ(run.mark().world, std::nullopt);
  EXPECT_FALSE(run.shows("Restored. The old state is at the top."));
  // Only the first pass asks for the list.
  EXPECT_TRUE(run.draw().actions.empty());
}

TEST(Backups, RowsTellWhenAndHowEachWasMade) {
  Listing run;
  EXPECT_TRUE(run.shows("1 minute ago"));
  EXPECT_TRUE(run.shows("2 hours ago"));
  EXPECT_TRUE(run.shows("Made automatically, 1.5 MB"));
  EXPECT_TRUE(run.shows("Made by you, 1 KB"));

  // A backup made at the current time reads as Just now.
  run.view.backups = {{.id = "a", .time = now}};
  run.draw();
  EXPECT_TRUE(run.shows("Just now")) << "capitalised";

  // With no backups listed, the screen says how to make one.
  Below empty;
  empty.open(std::make_unique<Backups>("w1", "Home"));
  EXPECT_TRUE(empty.shows("No backups yet."));
  EXPECT_TRUE(empty.shows("Back Up Now makes the first one."));
}

TEST(Backups, RestoreIsOfferedWhileTheSelectedBackupIsListed) {
  Listing run;
  EXPECT_EQ(run.label_color("Restore..."), kv_ui::style::disabled);
  // Selecting a row by its detail text enables Restore...
  run.click("Made by you, 1 KB");
  run.draw();
  EXPECT_EQ(run.label_color("Restore..."), kv_ui::style::white);
  // Once the selected backup (the last one) drops out of the list, Restore... is disabled again
  // and clicking it pushes nothing.
  run.view.backups.pop_back();
  run.draw();
  EXPECT_EQ(run.label_color("Restore..."), kv_ui::style::disabled);
  EXPECT_TRUE(run.click("Restore...").stack.none());
}

TEST(Backups, BackUpNowSaysWhenTheBackupIsListed) {
  Listing run;
  run.view.backups.clear();
  EXPECT_EQ(run.click("Back Up Now").requests(),
            (Actions{{UiActionKind::BackUpWorld, std::string("w1")}, {UiActionKind::ListBackups, std::string("w1")}}));
  run.draw();
  EXPECT_TRUE(run.shows("Backing up..."));
  // now - 2 is more than one second before the request made at now, so it is not the new backup;
  // now - 1 below is.
  run.view.backups = {{.id = "a", .time = now - 2}};
  run.draw();
  EXPECT_TRUE(run.shows("Backing up..."));
  run.view.backups.push_back({.id = "b", .time = now - 1});
  run.draw();
  EXPECT_TRUE(run.shows("Backup saved."));
}

TEST(Backups, AConfirmedRestoreIsToldUntilTheNextRestoreOrBackUp) {
  constexpr std::string_view told = "Restored. The old state is at the top.";
  Listing other("w2");  // stays below, as another world's screen
  // w1's Backups opens on top of w2's.
  other.open(std::make_unique<Backups>("w1", "Home"));
  other.click("Made automatically, 1.5 MB");
  const Call asked = other.click("Restore...");
  EXPECT_TRUE(asked.requests().empty());
  ASSERT_EQ(asked.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::confirm::Confirm)});
  other.draw();
  EXPECT_TRUE(other.shows("Restore Backup?"));

  // Restoring sends the world and the backup id, then asks for the list, and pops only the dialog.
  const Call restored = other.click("Restore");
  EXPECT_EQ(restored.requests(), (Actions{{UiActionKind::RestoreBackup, Pair{"w1", "20261210_101500_auto"}},
                                          {UiActionKind::ListBackups, std::string("w1")}}));
  EXPECT_EQ(restored.stack, (StackChange{1, {}}));
  other.draw();
  EXPECT_TRUE(other.shows(told));
  other.draw();
  EXPECT_TRUE(other.shows(told)) << "it stays";

  // Restore... clears it, even when the question is then cancelled; Back Up Now too.
  const auto answer = [&](std::string_view button) {
    other.click("Restore...");
    other.draw();
    other.click(button);
    other.draw();
  };
  answer("Cancel");
  EXPECT_FALSE(other.shows(told));
  answer("Restore");
  ASSERT_TRUE(other.shows(told));
  other.click("Back Up Now");
  other.draw();
  EXPECT_FALSE(other.shows(told));

  // Back on another world's screen, nothing was restored.
  answer("Restore");
  // Back pops w1's screen. w2's screen below reads the same shared mark, but the test expects it
  // not to tell of w1's restore.
  other.click("Back");
  other.draw();
  EXPECT_FALSE(other.shows(told));
}

}  // namespace

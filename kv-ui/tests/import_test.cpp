/*
 * Tests the world-import screen through ScreenRunner. Each test opens ImportWorld on top of a
 * TestScreen, types a name into the form, then presses Import, Back, Cancel or Play and checks the
 * actions sent to the host and the change to the screen stack. Host progress arrives through
 * ui.import_status, which the report helper follows with a draw so the next frame shows it. The
 * bar helper picks fills by the two progress colours, so its widths come in pairs: the fill and
 * its top line. Across a cancel or a failure, the form keeps what was typed.
 */
#include "kv_ui/menus/import.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::ImportReport;
using kv_ui::menus::import::ImportWorld;

// ImportWorld goes above a TestScreen, so screen() finds it as the last entry of the stack until
// something pops it.
struct Importing : ScreenRunner {
  Importing() {
    open(std::make_unique<TestScreen>());
    open(std::make_unique<ImportWorld>());
  }

  // dynamic_cast on a reference throws std::bad_cast if the top screen is not an ImportWorld.
  ImportWorld& screen() { return dynamic_cast<ImportWorld&>(*ui.stack().back().screen); }
  bool shows(std::string_view text) const { return find_text(frame(), text).has_value(); }
  void type(std::string_view folder) {
    // The field is found through its caption and clicked 10 right of and 20 below the caption's
    // position. ASSERT_TRUE inside this void helper returns only from the helper, so the calling
    // test goes on.
    const auto caption = find_text(frame(), "World name or folder");
    ASSERT_TRUE(caption);
    click(caption->paint.position[0] + 10, caption->paint.position[1] + 20);
    // The draw after the click lets the field take the focus before the text is sent, and the
    // second draw shows the typed name.
    draw();
    text(folder);
    draw();
  }
  void report(ImportReport report) {
    ui.import_status(report);
    draw();
  }
  // The widths of the bar's fills, the fill and its top line.
  std::vector<float> bar() const {
    std::vector<float> widths;
    for (const Seen<Paint::Fill>& fill : seen<Paint::Fill>(frame()))
      if (fill.paint.color == kv_ui::menus::progress_fill || fill.paint.color == kv_ui::menus::progress_top)
        widths.push_back(fill.paint.rect.w);
    return widths;
  }
};

// A name of spaces only counts as empty: Import is painted in the disabled colour, and neither
// Enter nor a click requests anything.
TEST(ImportWorld, BlanksKeepImportGrey) {
  Importing run;
  EXPECT_TRUE(run.shows("Import Minecraft World"));
  run.type("   ");
  EXPECT_EQ(find_text(run.frame(), "Import")->paint.color, kv_ui::style::disabled);
  EXPECT_TRUE(run.key(UiKey::Enter).requests().empty());
  EXPECT_TRUE(run.click("Import").requests().empty());
}

TEST(ImportWorld, ImportAsksTheHostAndShowsProgressAtOnce) {
  // Both ways of submitting run, each on a fresh fixture. The spaces around "  Old Farm " are gone
  // from the StartImport payload, and the progress view shows before any report, with both bar
  // widths at 0.
  for (const bool by_enter : {false, true}) {
    Importing run;
    run.type("  Old Farm ");
    const Call call = by_enter ? run.key(UiKey::Enter) : run.click("Import");
    EXPECT_EQ(call.requests(), (Actions{{UiActionKind::StartImport, std::string("Old Farm")}})) << by_enter;
    run.draw();
    EXPECT_TRUE(run.shows("Reading the world...")) << by_enter;
    EXPECT_EQ(run.bar(), (std::vector<float>{0, 0})) << by_enter;
  }
}

TEST(ImportWorld, TheBarShowsChunksDone) {
  const struct {
    std::uint64_t done, all;
    double fraction;
  } cases[] = {{0, 0, 0}, {5, 1, 1}, {3, 12, 0.25}, {1, 0, 1}, {~0ull, ~0ull, 1}};
  for (const auto& c : cases) EXPECT_EQ(kv_ui::menus::import::fraction(c.done, c.all), c.fraction) << c.done;

  Importing run;
  run.type("world");
  run.click("Import");
  // 3 of 12 is 0.25 of the 298-pixel fill, 74.5, and the bar shows 74.
  run.report({ImportReport::Progress{3, 12}});
  EXPECT_TRUE(run.shows("Bringing over chunk 3 of 12"));
  // A 316-pixel panel: a 302-pixel body, the fill 4 less.
  EXPECT_EQ(run.bar(), (std::vector<float>{74, 74}));
  // 5 of 1 is clamped to 1, so both the fill and its top line take the full 298.
  run.report({ImportReport::Progress{5, 1}});
  EXPECT_EQ(run.bar(), (std::vector<float>{298, 298}));
}

// Back on the untouched form sends nothing and pops the screen. Back during an import sends
// CancelImport and also pops. The Cancel button sends CancelImport but keeps the screen, going
// back to the form with "world" still typed.
TEST(ImportWorld, BackCancelsAnImportInProgress) {
  Importing form;
  const Call closed = form.back();
  EXPECT_EQ(closed.actions, Actions{});
  EXPECT_EQ(closed.stack, (StackChange{1, {}}));

  Importing run;
  run.type("world");
  run.click("Import");
  run.draw();
  const Call call = run.back();
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::CancelImport}}));
  EXPECT_EQ(call.stack, (StackChange{1, {}}));

  Importing cancelled;
  cancelled.type("world");
  cancelled.click("Import");
  cancelled.draw();
  EXPECT_EQ(cancelled.click("Cancel").requests(), (Actions{{UiActionKind::CancelImport}}));
  cancelled.draw();
  EXPECT_TRUE(cancelled.shows("World name or folder"));
  EXPECT_EQ(cancelled.screen().folder().text, "world");
}

// A Failed report brings the form back with the message and keeps the typed name.
TEST(ImportWorld, AFailureShowsTheFormWithTheMessage) {
  Importing run;
  run.type("Old Farm");
  run.click("Import");
  run.report({ImportReport::Failed{"No world named Old Farm"}});
  EXPECT_TRUE(run.shows("No world named Old Farm"));
  EXPECT_TRUE(run.shows("World name or folder"));
  EXPECT_EQ(run.screen().folder().text, "Old Farm");
}

// A Done report is taken even without an Import click. Its extra lines are shown, its id "w9" is
// the payload of PlayWorld, and Play pops the import screen.
TEST(ImportWorld, PlayOpensTheNewWorld) {
  Importing run;
  run.report({ImportReport::Done{"w9", {"12 chunks", "2 chests"}}});
  EXPECT_TRUE(run.shows("Your world is ready."));
  EXPECT_TRUE(run.shows("2 chests"));
  const Call call = run.click("Play");
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::PlayWorld, std::string("w9")}}));
  EXPECT_EQ(call.stack, (StackChange{1, {}}));
}

}  // namespace

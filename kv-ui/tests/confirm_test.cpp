/*
 * Tests the Confirm dialog opened over a stub screen: cancel and escape close it without the
 * callback, the confirm button closes it and then runs the callback, and pops or pushes queued by
 * the callback act on the stack after the dialog is gone. Also checks the panel's sizes for a long
 * message clipped to 14 lines and for a short one on a narrow window, the in_world flag, and that
 * with a gamepad the focus starts on Cancel.
 */
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::confirm::Confirm;

// A screen that draws nothing, so a push by the callback can be recognised by its type.
struct Next final : kv_ui::screen::Screen {
  void run(kv_ui::cx::Cx&) override {}
};

// Opens a stub screen with a delete question over it; the callback asks the
// host to delete world "w1" and counts its calls.
struct Question : ScreenRunner {
  // Counts the callback's calls.
  int confirmed = 0;

  explicit Question(std::string message = "Delete this world?", Confirm::Callback then = {}) {
    // The stub below the dialog, so closing the dialog leaves one screen.
    open(std::make_unique<TestScreen>());
    open(std::make_unique<Confirm>(std::move(message), "Delete World?", "Delete",
                                   [this, then = std::move(then)](kv_ui::cx::Cx& cx) {
                                     ++confirmed;
                                     cx.action({UiActionKind::DeleteWorld, std::string("w1")});
                                     if (then) then(cx);
                                   }));
  }
};

TEST(Confirm, CancelAndEscapeCloseItWithoutTheCallback) {
  for (const bool by_escape : {false, true}) {
    Question run;
    ASSERT_TRUE(find_text(run.frame(), "Delete World?")) << by_escape;
    ASSERT_TRUE(find_text(run.frame(), "Delete this world?")) << by_escape;
    const Call call = by_escape ? run.back() : run.click("Cancel");
    // One screen closed and none opened.
    EXPECT_EQ(call.stack, (StackChange{1, {}})) << by_escape;
    EXPECT_TRUE(call.requests().empty()) << by_escape;
    EXPECT_EQ(run.confirmed, 0) << by_escape;
  }
}

TEST(Confirm, TheConfirmButtonClosesItThenRunsTheCallback) {
  Question run;
  const Call call = run.click("Delete");
  EXPECT_EQ(call.stack, (StackChange{1, {}}));
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::DeleteWorld, std::string("w1")}}));
  EXPECT_EQ(run.confirmed, 1);
  EXPECT_EQ(run.ui.stack().size(), 1u) << "the stub stays";
}

TEST(Confirm, APopQueuedByTheCallbackClosesTheScreenBelowToo) {
  Question run("Delete this world?",
               [](kv_ui::cx::Cx& cx) { cx.shared.commands.push_back({kv_ui::screen::Command::Pop}); });
  // The dialog closes, then the callback's queued pop closes the stub too, leaving nothing.
  EXPECT_EQ(run.click("Delete").stack, (StackChange{2, {}}));
  EXPECT_TRUE(run.ui.stack().empty());
}

TEST(Confirm, AScreenPushedByTheCallbackTakesTheDialogsPlace) {
  Question run("Delete this world?", [](kv_ui::cx::Cx& cx) { cx.push(std::make_unique<Next>()); });
  // The dialog's pop plus the callback's push leaves the stub and Next.
  EXPECT_EQ(run.click("Delete").stack, (StackChange{1, {typeid(Next)}}));
  EXPECT_EQ(run.ui.stack().size(), 2u);
}

TEST(Confirm, APanelSizedFor14LinesClipsALongerMessage) {
  std::string message;
  // Twenty words of 25 letters, one to a line, so 20 lines overflow the 14 the panel holds.
  for (char c = 'a'; c < 'a' + 20; ++c) message += std::string(25, c) + " ";  // one word to a line
  Question run(message);

  std::vector<std::string_view> lines;
  std::optional<Rect> clip;
  for (const Seen<Paint::Text>& text : seen<Paint::Text>(run.frame())) {
    // Message lines are told apart by the panel text colour and having a clip.
    if (text.paint.color != kv_ui::menus::panel_text || !text.clip) continue;  // the title is not clipped
    lines.push_back(text.paint.text);
    clip = text.clip;
  }
  EXPECT_EQ(lines.size(), 20u);
  ASSERT_TRUE(clip);
  // 14 lines of 10 plus 4: 144.
  EXPECT_EQ(clip->h, 14 * 10 + 4);
  const std::optional<Rect> panel = picture_bounds(run.frame(), "ui_panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->w, 240);
  // 20 + 144 + 28 + 8 = 200.
  EXPECT_EQ(panel->h, 20 + 14 * 10 + 4 + 28 + 8);
  const auto cancel = find_text(run.frame(), "Cancel");
  ASSERT_TRUE(cancel);
  // The clipped message ends above the Cancel label.
  EXPECT_LE(clip->y + clip->h, cancel->paint.position[1]);
}

TEST(Confirm, AShortMessageOnANarrowWindowGetsAPanelOfItsOwnSize) {
  Question run;
  run.view.size = {200, 240};
  run.view.insets = {10, 0, 10, 0};
  run.draw();
  const std::optional<Rect> panel = picture_bounds(run.frame(), "ui_panel");
  ASSERT_TRUE(panel);
  // The 200-wide window less its two insets of 10 and 4 more: 176.
  EXPECT_EQ(panel->w, 200 - 20 - 4);
  // One line: 20 + 10 + 4 + 28 + 8 = 70.
  EXPECT_EQ(panel->h, 20 + 1 * 10 + 4 + 28 + 8);
}

TEST(Confirm, ItBelongsToAWorldOnlyWhenAskedOverOne) {
  const auto nothing = [](kv_ui::cx::Cx&) {};
  // A dialog is not in a world unless the fifth argument says so.
  EXPECT_FALSE(Confirm("Reset?", "Reset All Keys?", "Reset", nothing).flags().in_world);
  EXPECT_EQ(Confirm("Reset?", "Reset All Keys?", "Reset", nothing, true).flags(),
            (kv_ui::screen::ScreenFlags{.in_world = true}));
}

TEST(Confirm, WithAGamepadCancelHasTheFocus) {
  Question run;
  run.view.input_mode = kv_ui::input_mode::pad;
  run.draw();
  // Cancel has the focus, so pressing pad button 4 closes the dialog without the callback.
  const Call call = run.pad(4);  // A presses the focused button
  EXPECT_EQ(call.stack, (StackChange{1, {}}));
  EXPECT_EQ(run.confirmed, 0);
}

}  // namespace

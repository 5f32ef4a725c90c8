/*
 * Drives screens through the test ScreenRunner and checks what each call returns: the actions and
 * requests from clicks, keys and pad presses, the stack change reported, and the paints left in
 * the frame. Most screens come from running, which wraps a closure in a TestScreen that runs on
 * opening and on each draw. The closure both lays out widgets and reacts to their input in the
 * same pass. TooltipKit shares one tooltip button across three tests that differ only in how the
 * tooltip is brought up.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;

// Draws nothing, so its typeid differs from TestScreen in stack changes and it can cover another
// screen.
struct Other final : kv_ui::screen::Screen {
  void run(Cx&) override {}
};

// Keeps every import report it is handed.
struct Reports final : kv_ui::screen::Screen {
  // Points at a vector the test owns, which must outlive this screen because import_status appends
  // to it.
  std::vector<kv_ui::menus::ImportReport>* seen;
  explicit Reports(std::vector<kv_ui::menus::ImportReport>* seen) : seen(seen) {}
  void run(Cx&) override {}
  void import_status(const kv_ui::menus::ImportReport& report) override { seen->push_back(report); }
};

// requests() holds only the quit action, while actions also starts with the ui.click sound, so the
// sound is not counted as a request.
TEST(ScreenKit, AButtonClickedByItsLabelGivesItsAction) {
  ScreenRunner run;
  run.open(running([](Cx& cx) {
    if (cx.button(1, {10, 10, 100, 20}, "Quit Game")) cx.send({UiActionKind::QuitGame});
    if (cx.button(2, {10, 40, 100, 20}, "Options")) cx.send({UiActionKind::OptionsChanged});
  }));

  const Call call = run.click("Quit Game");
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::QuitGame}}));
  EXPECT_EQ(call.actions.front(), (UiAction{UiActionKind::Sound, std::string_view("ui.click")}));
  EXPECT_TRUE(call.stack.none());
  // The point (200, 200) lies outside both buttons, which span x 10 to 110, so nothing is
  // requested.
  EXPECT_TRUE(run.click(200, 200).requests().empty());
}

TEST(ScreenKit, StackChangesAreReportedByType) {
  ScreenRunner run;
  run.open(std::make_unique<Other>());
  const Call opened = run.open(running([](Cx& cx) {
    if (cx.button(1, {10, 10, 100, 20}, "More")) cx.push(std::make_unique<Other>());
    if (cx.button(2, {10, 40, 100, 20}, "Instead")) cx.replace(std::make_unique<Other>());
  }));
  // A StackChange gives the number of screens removed, then the types added: opening over Other
  // removes none and adds the TestScreen made by running.
  EXPECT_EQ(opened.stack, (StackChange{0, {typeid(TestScreen)}}));

  EXPECT_EQ(run.click("More").stack, (StackChange{0, {typeid(Other)}}));
  EXPECT_TRUE(run.draw().stack.none());               // keys go to a screen once it is drawn
  EXPECT_EQ(run.back().stack, (StackChange{1, {}}));  // Escape pops
  EXPECT_TRUE(run.draw().stack.none());
  // Replace counts as one removed and one added, leaving the first Other and the new Other: two
  // screens.
  EXPECT_EQ(run.click("Instead").stack, (StackChange{1, {typeid(Other)}}));
  EXPECT_EQ(run.ui.stack().size(), 2u);
}

// The focus is taken under mouse, touch and pad alike, but only under the pad is it painted in the
// highlight colour and acted on by Enter.
TEST(ScreenKit, DefaultFocusIsTakenWhenNothingHasItAndShownOnlyWithThePad) {
  constexpr kv_ui::state::WidgetId play = 1, cancel = 2;
  for (const std::uint8_t mode : {kv_ui::input_mode::mouse, kv_ui::input_mode::touch, kv_ui::input_mode::pad}) {
    ScreenRunner run;
    run.view.input_mode = mode;
    run.open(running([](Cx& cx) {
      cx.default_focus(cancel);
      cx.button(play, {10, 10, 100, 20}, "Play");
      if (cx.button(cancel, {10, 40, 100, 20}, "Cancel")) cx.send({UiActionKind::QuitToTitle});
    }));
    run.draw();
    const bool pad = mode == kv_ui::input_mode::pad;
    EXPECT_EQ(run.ui.state().focus, cancel) << int(mode);
    EXPECT_EQ(find_text(run.frame(), "Cancel")->paint.color, pad ? kv_ui::style::highlight : kv_ui::style::white)
        << int(mode);
    // Enter works the focus only where it shows.
    EXPECT_EQ(run.key(kv_ui_test::UiKey::Enter).requests(), pad ? Actions{{UiActionKind::QuitToTitle}} : Actions{})
        << int(mode);
  }
}

TEST(ScreenKit, DefaultFocusLeavesAFocusAlreadyGiven) {
  ScreenRunner run;
  run.view.input_mode = kv_ui::input_mode::pad;
  run.open(running([](Cx& cx) {
    cx.default_focus(2);
    cx.button(1, {10, 10, 100, 20}, "Play");
    cx.button(2, {10, 40, 100, 20}, "Cancel");
  }));
  run.pad(0);  // up, to Play
  run.draw();
  // The pad move to Play stands even though default_focus(2) is asked again on the draw after it.
  EXPECT_EQ(run.ui.state().focus, 1u);
}

// A button 100 pixels down whose tooltip reads "Tip"; one line is 17 high.
class TooltipKit : public testing::Test {
 protected:
  static constexpr Rect anchor{100, 100, 80, 20};
  // One line above the button with a 4-pixel gap: 100 − 17 − 4 = 79, wherever the pointer is.
  static constexpr float anchored_y = 100 - 17 - 4;

  // The face of button 7 is taken once, then handed to tooltip for the same id and rect and used
  // to count clicks, so a press that shows the tooltip can be checked against the click count.
  TooltipKit() {
    run.open(running([this](Cx& cx) {
      cx.default_focus(7);
      const kv_ui::cx::ButtonFace face = cx.button_face(7, anchor, true, false);
      const std::string_view lines[] = {"Tip"};
      cx.tooltip(7, anchor, face, lines);
      if (face.clicked()) ++clicks;
    }));
  }

  // The tooltip's frame in the last frame; none when it is not shown.
  std::optional<Rect> shown() const {
    for (const Seen<Paint::Image>& image : seen<Paint::Image>(run.frame()))
      if (image.paint.name_text() == "ui_tooltip") return image.paint.rect;
    return std::nullopt;
  }

  ScreenRunner run;
  int clicks = 0;
};

TEST_F(TooltipKit, HoverFollowsThePointer) {
  run.draw();
  EXPECT_EQ(shown(), std::nullopt);
  run.move(120, 110);
  run.draw();
  ASSERT_TRUE(shown());
  // A hover tooltip sits 12 pixels right of and 12 above the pointer: (132, 98) for a pointer at
  // (120, 110).
  EXPECT_EQ(shown()->x, 120 + 12);
  EXPECT_EQ(shown()->y, 110 - 12);
}

// A tap is a plain click; a hold at the same spot anchors the tooltip above the button instead of
// at the finger, and lifting after it adds no click.
TEST_F(TooltipKit, ALongPressIsAnchoredAndItsReleaseClicksNothing) {
  run.tap(120, 110);
  EXPECT_EQ(clicks, 1);
  run.hold(120, 110);
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->y, anchored_y);
  run.lift(120, 110);
  EXPECT_EQ(clicks, 1);
}

// Under the pad the focused button's tooltip is anchored as for a long press, not placed by a
// pointer.
TEST_F(TooltipKit, ThePadFocusIsAnchored) {
  run.view.input_mode = kv_ui::input_mode::pad;
  run.draw();
  run.draw();
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->y, anchored_y);
}

TEST(ScreenKit, PaintsAreSeenWithTheClipOverThem) {
  ScreenRunner run;
  const kv_core::item::ItemId apple = *run.registry.registry().item_id("apple");
  run.open(running([&](Cx& cx) {
    cx.out.item(apple, {0, 0, 16, 16});
    // The clip is set after the item is pushed, so only the figure is seen under it.
    auto clipped = cx.clip_to({10, 10, 50, 50});
    Paint::Figure player;
    player.rect = {20, 20, 30, 40};
    cx.out.push(player);
  }));
  const auto items = seen<Paint::Item>(run.frame());
  const auto figures = seen<Paint::Figure>(run.frame());
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(items[0].paint.item, apple);
  EXPECT_EQ(items[0].clip, std::nullopt);
  EXPECT_EQ(figures[0].clip, (Rect{10, 10, 50, 50}));
  EXPECT_EQ(figures[0].paint.creature, std::nullopt);  // the player
}

// Reports sits beneath Other yet still receives the report, so it reaches covered screens, not
// only the top one.
TEST(ScreenKit, ImportReportsReachEveryStackedScreen) {
  std::vector<kv_ui::menus::ImportReport> seen;
  ScreenRunner run;
  run.open(std::make_unique<Reports>(&seen));
  run.open(std::make_unique<Other>());
  run.ui.import_status({kv_ui::menus::ImportReport::Failed{"No level file"}});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(std::get<kv_ui::menus::ImportReport::Failed>(seen[0].status).message, "No level file");
}

TEST(ScreenKit, ScreensReadTheWallClockAndKeyboardTheUiWasGiven) {
  ScreenRunner run;
  std::vector<std::pair<kv_ui::WallTime, float>> read;
  run.open(running([&](Cx& cx) { read.emplace_back(cx.wall_time(), cx.keyboard_height()); }));
  run.set_wall_time({86400, 5});
  run.ui.set_keyboard_height(120);
  run.draw();
  // One read comes from opening and one from the draw: the first has the starting wall time and
  // zero keyboard height, the second the values set before drawing.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], std::pair(kv_ui::WallTime{1'700'000'000, 0}, 0.0f));
  EXPECT_EQ(read[1], std::pair(kv_ui::WallTime{86400, 5}, 120.0f));
}

TEST(ScreenKit, TheViewListsTheRowsItOwns) {
  ScreenRunner run;
  run.view.worlds = {{.id = "w1", .name = "Home"}};
  run.view.world.emplace();
  run.view.world->chat = {{.text = "hello"}};
  run.view.world->inventory.offhand = kv_core::item::ItemStack{1, 1, std::nullopt};
  const kv_ui::GameView view = run.view.view(run.registry.registry());
  ASSERT_EQ(view.worlds.size(), 1u);
  EXPECT_EQ(view.worlds[0].name, "Home");
  ASSERT_TRUE(view.world && view.world->inventory);
  EXPECT_TRUE(view.world->inventory->offhand);
  EXPECT_EQ(view.world->chat[0].text, "hello");
  // survival is compared by address: the built view points into run.view's world, so it must not
  // outlive run.view.
  EXPECT_EQ(view.world->survival, &run.view.world->survival);
}

}  // namespace

/*
 * Tests the root of kv_ui::Ui through the Harness. Screens queue stack commands into
 * cx.shared.commands while they run, and the tests check the stack, the input state and the
 * actions that follow. They also cover back inputs, what happens to the stack on entering or
 * leaving a world, death, status text and connecting, frame time, GUI scale, pad focus and the
 * preedit. `named` builds the test screens, and `stack` reads the stack back as names so that each
 * test can compare it in one line.
 */
#include "harness.hpp"

#include "kv_ui/menus/title.hpp"
#include "kv_ui/screens/death.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kv_ui_test;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;
using kv_ui::screen::Command;

// Builds a TestScreen that carries only a name and flags. Tests set its on_run or on_back
// callbacks afterwards, then push it directly or hand it over inside a command.
std::unique_ptr<TestScreen> named(std::string name, kv_ui::screen::ScreenFlags flags = {}) {
  auto screen = std::make_unique<TestScreen>();
  screen->name = std::move(name);
  screen->screen_flags = flags;
  return screen;
}

// The stack, bottom first: a test screen by its name, "title" and "death".
std::vector<std::string> stack(const kv_ui::Ui& ui) {
  std::vector<std::string> names;
  // An entry of any type other than these three adds no name, so the result can be shorter than
  // the stack.
  for (const kv_ui::Entry& entry : ui.stack()) {
    if (const auto* test = dynamic_cast<const TestScreen*>(entry.screen.get()))
      names.push_back(test->name);
    else if (dynamic_cast<const kv_ui::menus::title::TitleScreen*>(entry.screen.get()))
      names.push_back("title");
    else if (dynamic_cast<const kv_ui::screens::death::DeathScreen*>(entry.screen.get()))
      names.push_back("death");
  }
  return names;
}

// Screen a pops itself and pushes b while handling the click. The new top b stays fresh until the
// next draw, so an event arriving before then is taken by the Ui but is not shown to b.
TEST(Root, PopThenPushLeavesTheNewScreenFresh) {
  Harness h;
  h.ui.push_boxed(named("below"));
  std::vector<std::string> typed;
  auto b = named("b");
  b->on_run = [&](Cx& cx) {
    if (cx.event() && std::holds_alternative<UiEvent::Text>(cx.event()->kind)) typed.emplace_back("seen");
  };
  auto a = named("a");
  a->on_run = [&](Cx& cx) {
    // The frame run by draw has no event, so only the click queues the commands.
    if (!cx.event()) return;
    cx.shared.commands.push_back({Command::Pop});
    // The lambda holds b by reference and moves it into the command here, so b can be handed over
    // only once.
    cx.shared.commands.push_back({Command::Push, std::move(b)});
  };
  h.ui.push_boxed(std::move(a));
  h.draw();
  h.click(1, 1);
  EXPECT_EQ(stack(h.ui), (std::vector<std::string>{"below", "b"}));
  EXPECT_TRUE(h.ui.stack().back().fresh);
  // text returns true even though b never runs on it.
  EXPECT_TRUE(h.text("x"));
  EXPECT_TRUE(typed.empty());
  // A frame clears fresh, and after that the next text event reaches b's on_run.
  h.draw();
  EXPECT_FALSE(h.ui.stack().back().fresh);
  h.text("x");
  EXPECT_EQ(typed.size(), 1u);
}

TEST(Root, CommandsOnAnEmptyStack) {
  Harness h;
  auto a = named("a");
  a->on_run = [&](Cx& cx) {
    // The commands apply in queue order after the screen runs. Starting from [a]: Clear gives [],
    // Pop on an empty stack changes nothing, Replace b on an empty stack gives [b], Clear gives
    // [], Replace c gives [c], and Push d gives [c, d].
    cx.shared.commands.push_back({Command::Clear});
    cx.shared.commands.push_back({Command::Pop});
    cx.shared.commands.push_back({Command::Replace, named("b")});
    cx.shared.commands.push_back({Command::Clear});
    cx.shared.commands.push_back({Command::Replace, named("c")});
    cx.shared.commands.push_back({Command::Push, named("d")});
  };
  h.ui.push_boxed(std::move(a));
  h.draw();
  EXPECT_EQ(stack(h.ui), (std::vector<std::string>{"c", "d"}));
}

// A press captured by item 1, followed by a key that queues a Push, leaves no focus, no items
// remembered from the last frame, and the one pointer marked stale with no capture.
TEST(Root, ACommandResetsPressesAndFocus) {
  Harness h;
  h.open([](Cx& cx) {
    cx.interact(1, {0, 0, 50, 50});
    if (cx.key(UiKey{UiKey::Char, U'p'})) cx.shared.commands.push_back({Command::Push, named("next")});
  });
  h.down(10, 10);
  h.key(UiKey{UiKey::Char, U'p'});
  const auto& state = h.ui.state();
  EXPECT_EQ(state.focus, std::nullopt);
  EXPECT_TRUE(state.previous_items.empty());
  ASSERT_EQ(state.pointers.size(), 1u);
  EXPECT_TRUE(state.pointers[0].stale);
  EXPECT_EQ(state.pointers[0].captured, std::nullopt);
}

TEST(Root, BackInputs) {
  struct Case {
    const char* name;
    UiEvent event;
    bool queue_command;
    int backs;
  };
  const Case cases[] = {
      {"escape", UiEvent::Key{true, false, false, false, UiKey{UiKey::Escape}}, false, 1},
      {"escape repeat", UiEvent::Key{true, false, false, true, UiKey{UiKey::Escape}}, false, 0},
      {"escape released", UiEvent::Key{false, false, false, false, UiKey{UiKey::Escape}}, false, 0},
      {"escape with a command", UiEvent::Key{true, false, false, false, UiKey{UiKey::Escape}}, true, 0},
      {"pad 5", UiEvent::PadButton{5}, false, 1},
      {"pad 9", UiEvent::PadButton{9}, false, 1},
      {"pad 4", UiEvent::PadButton{4}, false, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.ui.push_boxed(named("below"));
    int backs = 0;
    // The screen queues a Push only on an event, so in the "escape with a command" case the
    // command queued by its own run stops the back from happening.
    TestScreen& top = h.open([&](Cx& cx) {
      if (c.queue_command && cx.event()) cx.shared.commands.push_back({Command::Push, named("pushed")});
    });
    top.on_back = [&](Cx& cx) {
      ++backs;
      cx.shared.commands.push_back({Command::Pop});
    };
    // Every case is taken by the Ui, whether or not it counts as back.
    EXPECT_TRUE(h.send(c.event));
    EXPECT_EQ(backs, c.backs) << c.name;
    // Only a back that ran has popped the top screen through on_back.
    if (c.backs) {
      EXPECT_EQ(stack(h.ui), std::vector<std::string>{"below"}) << c.name;
    }
  }
}

TEST(Root, EnteringAndLeavingAWorldKeepsTheScreensThatBelong) {
  Harness h;
  h.ui.push_boxed(named("menu"));
  h.ui.push_boxed(named("options in world", {.in_world = true}));
  h.ui.push_boxed(named("options"));
  // A default InWorld is not dead here, so entering the world brings no death screen.
  const kv_ui::InWorld alive;
  h.world = &alive;
  // With a world set, the screens without in_world are dropped and "options in world" is kept.
  h.draw();
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"options in world"});
  // Leaving the world drops the in_world screen as well, and the empty stack then gets the title
  // screen.
  h.world = nullptr;
  h.draw();
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"title"});
}

TEST(Root, OneDeathScreenPerDeadStretch) {
  Harness h;
  kv_ui::InWorld player;
  h.world = &player;
  // inventory has no closes_window, so only window asks for the CloseWindow action when the stack
  // is cut.
  h.ui.push_boxed(named("inventory", {.in_world = true, .hides_hotbar = true}));
  h.ui.push_boxed(named("window", {.in_world = true, .closes_window = true}));
  h.draw();
  // The first frame with health at 0 replaces the whole stack with a single death screen.
  player.health = 0;
  h.draw();
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"death"});
  EXPECT_EQ(h.actions(), std::vector<UiAction>{{UiActionKind::CloseWindow}});
  EXPECT_EQ(h.ui.stack().back().screen->flags(), (kv_ui::screen::ScreenFlags{.in_world = true, .hides_hotbar = true}));

  // A screen pushed over the death screen during the same dead stretch stays.
  h.ui.push_boxed(named("respawn menu", {.in_world = true}));
  h.draw();
  EXPECT_EQ(stack(h.ui), (std::vector<std::string>{"death", "respawn menu"}));

  player.health = std::numeric_limits<float>::quiet_NaN();  // alive
  h.draw();
  // The NaN frame ended the dead stretch, so -1 starts a new one and cuts the stack back to one
  // death screen.
  player.health = -1;
  h.draw();
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"death"});
  // No screen with closes_window was left to close, so no action follows.
  EXPECT_TRUE(h.actions().empty());
}

// A status text cuts the stack to its bottom screen once for each distinct text. The same text on
// later frames leaves screens pushed after the cut alone.
TEST(Root, AStatusTextCutsTheStackOnce) {
  Harness h;
  h.ui.push_boxed(named("a"));
  h.ui.push_boxed(named("b"));
  h.ui.push_boxed(named("c"));
  h.status = "Connection lost";
  h.draw();
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"a"});

  // b is pushed while "Connection lost" is still set, and it survives because the text is
  // unchanged.
  h.ui.push_boxed(named("b"));
  h.draw();
  EXPECT_EQ(stack(h.ui), (std::vector<std::string>{"a", "b"}));

  h.status = "Connection lost.";  // differs in length only: cut again, this time through an event
  h.key(UiKey::Tab);
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"a"});

  h.status.reset();
  h.ui.push_boxed(named("b"));
  // The status is already reset here, so the cut comes from the connection alone.
  h.connecting = kv_ui::Connecting{"Joining", 0.5f};
  h.draw();  // a connection starting cuts it too
  EXPECT_EQ(stack(h.ui), std::vector<std::string>{"a"});
}

TEST(Root, OutOfAWorldAnEmptyStackGetsTheTitleScreen) {
  for (const bool by_event : {false, true}) {
    Harness h;
    // Out of a world, an event on an empty stack is taken and brings the title screen, just as a
    // draw does.
    if (by_event)
      EXPECT_TRUE(h.key(UiKey::Tab));
    else
      h.draw();
    EXPECT_EQ(stack(h.ui), std::vector<std::string>{"title"});
  }
}

// The first dt comes from the frame that h.open runs itself. A step of 1 s is capped at 0.05, a
// clock going back by 5 s gives 0, and a step of 0.02 passes through unchanged.
TEST(Root, FrameTime) {
  Harness h;
  std::vector<float> dts;
  h.open([&](Cx& cx) { dts.push_back(cx.dt); });
  h.clock += 1;
  h.draw();
  h.clock -= 5;
  h.draw();
  h.clock += 0.02;
  h.draw();
  ASSERT_EQ(dts.size(), 4u);
  EXPECT_EQ(dts[0], 0.0f);
  // 0.05 is the most one frame can report.
  EXPECT_EQ(dts[1], 0.05f);
  EXPECT_EQ(dts[2], 0.0f);
  EXPECT_NEAR(dts[3], 0.02f, 1e-6);
}

TEST(Root, ScaleFor) {
  struct Case {
    std::uint32_t width, height;
    std::uint8_t gui_size;
    std::uint32_t scale;
  };
  // A height one short of 480 keeps 640 × 479 at 1. A gui_size of 2 is used as asked, while 4 is
  // held at the automatic 3 of a 1000 × 800 window. A 100 × 100 window still gets 1, never 0.
  for (const Case c : {Case{640, 479, 0, 1}, Case{1000, 800, 0, 3}, Case{1000, 800, 2, 2}, Case{1000, 800, 4, 3},
                       Case{100, 100, 0, 1}}) {
    kv_core::options::Options options;
    options.gui_size = c.gui_size;
    EXPECT_EQ(kv_ui::Ui::scale_for(options, c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(Root, InAWorldWithoutAScreenInputBelongsToTheGame) {
  Harness h;
  const kv_ui::InWorld alive;
  h.world = &alive;
  h.draw();
  ASSERT_TRUE(h.ui.stack().empty());
  // In a world with an empty stack, none of these events is taken, so each one returns false and
  // is left to the game.
  EXPECT_FALSE(h.key(UiKey::Escape));
  EXPECT_FALSE(h.click(10, 10));
  EXPECT_FALSE(h.down(10, 10, 0, true, 4));  // the display took nothing: forgotten
  EXPECT_TRUE(h.ui.state().pointers.empty());
  EXPECT_FALSE(h.move(12, 10, true, 4));
}

// In pad mode, the first item a screen interacts with gets the focus on its first frame, and the
// focus is shown.
TEST(Root, PadModeFocusesTheFirstItem) {
  Harness h;
  h.input_mode = kv_ui::input_mode::pad;
  h.open([](Cx& cx) {
    cx.interact(1, {0, 0, 10, 10});
    cx.interact(2, {0, 20, 10, 10});
  });
  EXPECT_EQ(h.ui.state().focus, 1u);
  EXPECT_TRUE(h.ui.state().focus_shown);
}

TEST(Root, WhenThePreeditIsEmptied) {
  Harness h;
  bool typing = true;
  bool keyboard = false;
  h.open([&](Cx& cx) {
    cx.ui.text_entry = typing ? std::optional<std::uint64_t>(1) : std::nullopt;
    cx.shared.keyboard_shown = keyboard;
  });
  // While text_entry is set, the preedit survives a draw.
  h.send(UiEvent::Preedit{"ka"});
  h.draw();
  EXPECT_EQ(h.ui.state().preedit, "ka");
  // Text that is committed clears the preedit.
  h.send(UiEvent::Text{"\u304B"});
  EXPECT_EQ(h.ui.state().preedit, "");

  h.send(UiEvent::Preedit{"ka"});
  keyboard = true;  // the on-screen keyboard types instead
  h.draw();
  EXPECT_EQ(h.ui.state().preedit, "");

  keyboard = false;
  h.send(UiEvent::Preedit{"ka"});
  // A frame in which no text entry is active clears a pending preedit.
  typing = false;
  h.draw();
  EXPECT_EQ(h.ui.state().preedit, "");
}

}  // namespace

/*
 * Tests the text entry rows and the typing screen they open with a gamepad. With mouse or touch a
 * row edits in place. With the pad it pushes a `Typing` screen that starts from a copy of the
 * row's field. When that screen closes, its result goes into the `Link` held in the `Ui`'s shared
 * memory. The row whose id matches applies the result on its next pass, through its own filter and
 * length limit, and takes back focus. `Rows` draws two such rows and keeps the result of each
 * row's latest pass for the tests to inspect.
 */
#include "kv_ui/menus/typing.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::typing::Link;
using kv_ui::menus::typing::Typing;
using kv_ui::menus::typing::text_entry;
using kv_ui::widgets::text_field::TextField;
using kv_ui::widgets::text_field::TextFieldResult;

constexpr kv_ui::cx::WidgetId name_id = 7, seed_id = 8;
constexpr Rect name_rect{20, 20, 200, 20}, seed_rect{20, 60, 200, 20};

// A screen with two text entry rows, name above seed, keeping what each
// row's last pass gave.
struct Rows : ScreenRunner {
  TextField name{.text = "Home"};
  TextField seed;
  TextFieldResult name_result, seed_result;

  explicit Rows(std::uint8_t mode = kv_ui::input_mode::pad, bool in_world = false) {
    view.input_mode = mode;
    if (in_world) view.world.emplace();
    // Caret and anchor at the end of "Home" make typed text append, so "X" gives "HomeX" with the
    // caret at 5.
    name.caret = name.anchor = name.text.size();
    auto screen = std::make_unique<TestScreen>();
    screen->screen_flags.in_world = in_world;
    // The callback writes into the fixture's own fields on every pass, which is how the tests see
    // each row's result.
    screen->on_run = [this](kv_ui::cx::Cx& cx) {
      name_result = text_entry(cx, name_id, name_rect, name, "World Name", "New World");
      seed_result = text_entry(cx, seed_id, seed_rect, seed, "Seed", "Random");
    };
    open(std::move(screen));
  }

  // `Link` is the single channel between the typing screen and the rows, and tests write it
  // directly to fake a returned text.
  Link& link() { return ui.shared().memory.get<Link>(); }
  // The typing screen on top, if any.
  const Typing* typing() const {
    // A pointer `dynamic_cast` gives null when the top screen is some other type.
    return ui.stack().empty() ? nullptr : dynamic_cast<const Typing*>(ui.stack().back().screen.get());
  }
  // Opens the typing screen for a row with the pad and draws it.
  void type_into(kv_ui::cx::WidgetId row) {
    // Focus starts on the name row, so one step down reaches the seed row before A opens it.
    if (row == seed_id) pad(kv_ui::state::direction::down);  // from the name row, focused first
    pad(4);                                                  // A
    draw();
    ASSERT_TRUE(typing());
    ASSERT_EQ(typing()->row_id(), row);
  }
  void type_name() { type_into(name_id); }
  bool focused(kv_ui::cx::WidgetId row) const { return ui.state().focus == row && ui.state().focus_shown; }
};

TEST(TextEntry, OnlyTheGamepadOpensTheTypingScreen) {
  const struct {
    std::uint8_t mode;
    bool opens;
  } cases[] = {{kv_ui::input_mode::mouse, false}, {kv_ui::input_mode::touch, false}, {kv_ui::input_mode::pad, true}};
  for (const auto& c : cases) {
    Rows run(c.mode);
    const auto [x, y] = std::array{name_rect.x + 10, name_rect.y + 10};
    const Call call = c.mode == kv_ui::input_mode::pad     ? run.pad(4)
                      : c.mode == kv_ui::input_mode::touch ? run.tap(x, y)
                                                           : run.click(x, y);
    // With the pad, the row hands the text to the pushed screen and stops being the `Ui`'s text
    // entry target; otherwise it becomes that target itself.
    if (c.opens) {
      EXPECT_EQ(call.stack, (StackChange{0, {typeid(Typing)}})) << int(c.mode);
      EXPECT_FALSE(run.ui.text_entry()) << "the row gives up text entry";
    } else {
      EXPECT_TRUE(call.stack.none()) << int(c.mode);
      EXPECT_EQ(run.ui.text_entry(), name_id) << "edited in place";
    }
  }
}

TEST(TextEntry, TheTypingScreenStartsFromTheRow) {
  for (const bool in_world : {false, true}) {
    Rows run(kv_ui::input_mode::pad, in_world);
    run.name.text = "Home world";
    run.name.anchor = 0;
    run.name.caret = 4;
    run.name.name_only = true;
    run.type_name();
    const Typing& typing = *run.typing();
    EXPECT_EQ(typing.field().text, "Home world");
    // Anchor 0 and caret 4 carry over as the selection 0 to 4, along with the name rule, the
    // title, the row id and the in-world flag.
    EXPECT_EQ(typing.field().selection(), (std::pair<std::size_t, std::size_t>{0, 4}));
    EXPECT_EQ(typing.field().caret, 4u);
    EXPECT_TRUE(typing.field().name_only);
    EXPECT_EQ(typing.title(), "World Name");
    EXPECT_EQ(typing.row_id(), name_id);
    EXPECT_EQ(typing.flags(), (kv_ui::screen::ScreenFlags{.in_world = in_world}));
    EXPECT_TRUE(find_text(run.frame(), "World Name")) << "its panel's title";
  }
}

TEST(TextEntry, DoneWithTheTextUnchangedReportsNoChange) {
  Rows run;
  run.type_name();
  const Call done = run.click("Done");
  // Done pops only the typing screen and plays a click with a haptic pulse.
  EXPECT_EQ(done.stack, (StackChange{1, {}}));
  EXPECT_EQ(done.actions, (Actions{{UiActionKind::Sound, std::string_view("ui.click")}, {UiActionKind::Haptic}}));
  run.draw();
  EXPECT_EQ(run.name.text, "Home");
  // Returning the same text counts as no change, yet focus still goes back to the row and the link
  // returns to idle.
  EXPECT_FALSE(run.name_result.changed);
  EXPECT_TRUE(run.focused(name_id));
  EXPECT_TRUE(std::holds_alternative<Link::Idle>(run.link().result));
}

TEST(TextEntry, TextTypedOnTheTypingScreenComesBackOnEnter) {
  Rows run;
  run.type_name();
  run.text("X");  // a physical keyboard types into the typing screen's field
  // The row keeps its old text while the typing screen is open.
  EXPECT_EQ(run.name.text, "Home") << "the row waits for the screen to close";
  EXPECT_EQ(run.key(UiKey::Enter).stack, (StackChange{1, {}}));
  run.draw();
  EXPECT_EQ(run.name.text, "HomeX");
  EXPECT_EQ(run.name.caret, 5u);
  EXPECT_TRUE(run.name_result.changed);
  EXPECT_TRUE(run.focused(name_id));
  run.draw();
  // `changed` is true only on the first pass after the text comes back.
  EXPECT_FALSE(run.name_result.changed) << "reported once";
}

TEST(TextEntry, TheKeyboardTypesWithATickAndTheNameRuleHolds) {
  Rows run;
  run.name.name_only = true;
  run.type_name();
  // On-screen keys play a tick rather than the click used by Done.
  const Call key = run.click("q");
  EXPECT_EQ(key.actions, (Actions{{UiActionKind::Sound, std::string_view("ui.tick")}}));
  run.text("a@b");
  run.click("Done");
  run.draw();
  // The name rule drops "@" from the typed "a@b", so only "ab" joins "Homeq".
  EXPECT_EQ(run.name.text, "Homeqab");
}

TEST(TextEntry, CancelAndEscapeKeepTheOldTextAndFocusTheRow) {
  for (const bool by_escape : {false, true}) {
    Rows run;
    run.seed.set("42");
    run.type_into(seed_id);
    run.text("zzz");
    // Both ways out discard "zzz", and on the next pass the seed row regains shown focus with an
    // idle link.
    const Call call = by_escape ? run.back() : run.click("Cancel");
    EXPECT_EQ(call.stack, (StackChange{1, {}})) << by_escape;
    run.draw();
    EXPECT_EQ(run.seed.text, "42") << by_escape;
    EXPECT_FALSE(run.seed_result.changed) << by_escape;
    EXPECT_TRUE(run.focused(seed_id)) << by_escape;
    EXPECT_TRUE(std::holds_alternative<Link::Idle>(run.link().result)) << by_escape;
  }
}

TEST(TextEntry, AReturnedTextPassesTheFieldsOwnFilterAndLimit) {
  const struct {
    TextField field;
    std::string_view returned, kept;
  } cases[] = {{{.name_only = true}, "a@b c", "ab_c"},
               {{.max_chars = 4}, "abcdef", "abcd"},
               {{.text = "old"}, "tab\there", "tabhere"}};
  for (const auto& c : cases) {
    Rows run(kv_ui::input_mode::mouse);
    run.name = c.field;
    run.link() = {name_id, std::string(c.returned)};
    run.draw();
    EXPECT_EQ(run.name.text, c.kept) << c.returned;
    EXPECT_TRUE(run.name_result.changed) << c.returned;
    EXPECT_EQ(run.ui.state().focus, name_id) << c.returned;
    // Focus moves to the row but stays hidden, because this runner uses the mouse.
    EXPECT_FALSE(run.ui.state().focus_shown) << "shown only with the pad";
  }
}

TEST(TextEntry, AResultGoesOnlyToTheRowWithItsId) {
  Rows run;
  run.link() = {seed_id, std::string("42")};
  run.draw();
  EXPECT_EQ(run.seed.text, "42");
  EXPECT_TRUE(run.seed_result.changed);
  EXPECT_EQ(run.name.text, "Home");
  EXPECT_FALSE(run.name_result.changed);

  // A result for id 99 matches no row, so it stays in the link and neither row changes.
  run.link() = {99, std::string("lost")};
  run.draw();
  EXPECT_EQ(run.link().row_id, 99u);
  EXPECT_EQ(std::get_if<std::string>(&run.link().result) ? *std::get_if<std::string>(&run.link().result) : "", "lost")
      << "no row claims it, so it waits";
  EXPECT_EQ(run.seed.text, "42");
}

TEST(Typing, ThePanelMakesRoomForFingers) {
  const struct {
    std::uint8_t mode;
    float pixel, height;
  } cases[] = {{kv_ui::input_mode::pad, 0.5f, 170},
               {kv_ui::input_mode::touch, 0.5f, 22 + 22 + 22 * 5 + 4 + 28 + 8},
               {kv_ui::input_mode::touch, 1, 44 + 44 + 24 * 5 + 4 + 34 + 8}};
  for (const auto& c : cases) {
    ScreenRunner run;
    run.view.size = {640, 480};
    run.view.input_mode = c.mode;
    run.view.pixel = c.pixel;
    run.open(std::make_unique<Typing>(TextField{}, "Seed", seed_id, false));
    const std::optional<Rect> panel = picture_bounds(run.frame(), "ui_panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->h, c.height) << int(c.mode) << " " << c.pixel;
    // The width stays at 320 in every mode.
    EXPECT_EQ(panel->w, 320);
  }
}

}  // namespace

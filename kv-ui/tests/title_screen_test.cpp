/*
 * Tests the title screen. A connecting notice takes the whole screen. A status notice comes next
 * and can be dismissed, and the plain menu shows only when neither is present. The tests also
 * cover how the status body is clipped, the progress fill, and opening the changelog once when the
 * saved version is older. Further cases check which screen each button opens, the touch layout,
 * the logo size, where the footer lines sit, the splash line and its bob, and the snow drawn for
 * the christmas pack. `Title` opens a fresh title screen. `all_texts`, `images_named` and
 * `message_of` pull the relevant paints out of a drawn frame.
 */
#include "kv_ui/menus/changelog.hpp"
#include "kv_ui/menus/credits.hpp"
#include "kv_ui/menus/multiplayer.hpp"
#include "kv_ui/menus/options.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/title.hpp"
#include "kv_ui/menus/worlds.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::title::TitleScreen;

// Four rows of 20-pixel buttons with 4-pixel gaps between them: 24 * 4 - 4 = 92.
constexpr float button_rows_height = (20 + 4) * 4 - 4;

std::vector<std::string_view> all_texts(const DrawList& frame) {
  std::vector<std::string_view> found;
  for (const Seen<Paint::Text>& text : seen<Paint::Text>(frame)) found.push_back(text.paint.text);
  return found;
}

std::vector<Seen<Paint::Image>> images_named(const DrawList& frame, std::string_view name) {
  std::vector<Seen<Paint::Image>> found;
  for (const Seen<Paint::Image>& image : seen<Paint::Image>(frame))
    if (image.paint.name_text() == name) found.push_back(image);
  return found;
}

struct Title : ScreenRunner {
  Title() { open(TitleScreen::make({})); }

  bool shows(std::string_view text) const { return find_text(frame(), text).has_value(); }
  // The presence of the Singleplayer label stands for "the menu is showing, not a notice".
  bool shows_menu() const { return shows("Singleplayer"); }
};

// The status is dismissed first. Then a connecting notice replaces everything, leaving only its
// text and Cancel.
TEST(TitleScreen, TheLoadingNoticeComesFirstAndClearsTheDismissedText) {
  Title run;
  run.view.status = "Server closed";
  run.draw();
  run.click("Back to Title");
  run.draw();
  ASSERT_TRUE(run.shows_menu());

  run.view.connecting = "Joining world";
  run.draw();
  EXPECT_EQ(all_texts(run.frame()), (std::vector<std::string_view>{"Joining world", "Cancel"}));
  // Cancel on the loading notice asks the host to return to the title.
  EXPECT_EQ(run.click("Cancel").requests(), (Actions{{UiActionKind::QuitToTitle}}));

  run.view.connecting.reset();
  run.draw();
  // The loading notice clears the earlier dismissal, so the same status text comes back once
  // loading ends.
  EXPECT_TRUE(run.shows("Server closed")) << "dismissed while loading, so it shows again";
}

TEST(TitleScreen, TheNoticeTitleSaysWhetherSomethingFailed) {
  // Only the exact capitalised text gets the failure title; different case or a cut-short prefix
  // falls back to Disconnected.
  const struct {
    std::string_view status, title;
  } cases[] = {{"Could not connect to the server", "That Did Not Work"},
               {"could not connect to the server", "Disconnected"},
               {"Could no", "Disconnected"},
               {"Timed out", "Disconnected"}};
  for (const auto& c : cases) {
    Title run;
    run.view.status = std::string(c.status);
    run.draw();
    EXPECT_TRUE(run.shows(c.title)) << c.status;
    EXPECT_TRUE(run.shows(c.status)) << c.status;
    EXPECT_FALSE(run.shows_menu()) << c.status;
  }
  // An empty status counts as no notice, and the menu shows.
  Title run;
  run.view.status = "";
  run.draw();
  EXPECT_TRUE(run.shows_menu());
  EXPECT_FALSE(run.shows("Disconnected"));
}

// Dismissing by button or by back behaves the same. An empty text or the same text again keeps the
// notice hidden. A different text shows a new notice, and resetting to no text clears the
// dismissal entirely.
TEST(TitleScreen, ADismissedTextStaysHiddenUntilTheHostClearsIt) {
  for (const bool by_button : {true, false}) {
    Title run;
    run.view.status = "Server closed";
    run.draw();
    ASSERT_TRUE(run.shows("Server closed"));
    // Dismissing changes no screens on the stack; only what the title screen draws changes.
    const Call dismissed = by_button ? run.click("Back to Title") : run.back();
    EXPECT_TRUE(dismissed.stack.none()) << by_button;
    run.draw();
    run.draw();
    EXPECT_TRUE(run.shows_menu()) << by_button;

    run.view.status = "";  // an empty text keeps it dismissed
    run.draw();
    run.view.status = "Server closed";
    run.draw();
    EXPECT_TRUE(run.shows_menu()) << by_button;

    run.view.status = "Kicked";
    run.draw();
    EXPECT_TRUE(run.shows("Kicked")) << by_button;
    run.back();
    run.draw();
    EXPECT_TRUE(run.shows_menu()) << by_button;

    run.view.status.reset();
    run.draw();
    run.view.status = "Kicked";
    run.draw();
    EXPECT_TRUE(run.shows("Kicked")) << by_button;
  }
}

// With no notice to dismiss, back neither pops the title screen nor asks the host for anything.
TEST(TitleScreen, TheBackRequestWithoutANoticeDoesNothing) {
  Title run;
  const Call call = run.back();
  EXPECT_TRUE(call.stack.none());
  EXPECT_TRUE(call.actions.empty());
}

// The lines of the status text, with the clip over them.
struct Message {
  std::vector<std::string_view> lines;
  std::optional<Rect> clip;
};

Message message_of(const DrawList& frame) {
  Message message;
  for (const Seen<Paint::Text>& text : seen<Paint::Text>(frame)) {
    // Body lines are told apart by the panel text colour plus a clip; the panel's title uses the
    // same colour but has no clip.
    if (text.paint.color != kv_ui::menus::panel_text || !text.clip) continue;  // the panel's title is not clipped
    message.lines.push_back(text.paint.text);
    message.clip = text.clip;
  }
  return message;
}

TEST(TitleScreen, ALongStatusShowsItsFirst600Characters) {
  std::string head;
  while (head.size() < 597) head += "ab ";
  head += "ab\u00e9";  // the 600th character takes two bytes
  ASSERT_EQ(head.size(), 601u);
  Title run;
  // The trailing Zs fall past the 600-character cut, so none may be drawn, and the last line must
  // end on the whole two-byte character.
  run.view.status = head + std::string(100, 'Z');
  run.draw();

  const Message message = message_of(run.frame());
  ASSERT_FALSE(message.lines.empty());
  EXPECT_TRUE(message.lines.back().ends_with("ab\u00e9"));
  for (const std::string_view line : message.lines) EXPECT_EQ(line.find('Z'), std::string::npos) << line;
}

TEST(TitleScreen, AStatusOf20LinesGetsAPanelFor14AndTheRestIsClipped) {
  std::string status;
  // Each 25-letter word fills its own line, giving 20 lines.
  for (char c = 'a'; c < 'a' + 20; ++c) status += std::string(25, c) + " ";  // one word to a line
  Title run;
  run.view.status = status;
  run.draw();

  const Message message = message_of(run.frame());
  // All 20 lines are drawn, but the clip is sized for 14 lines of 10 px plus 4, hiding the rest.
  EXPECT_EQ(message.lines.size(), 20u);
  ASSERT_TRUE(message.clip);
  EXPECT_EQ(message.clip->h, 14 * 10 + 4);
  // The body sits above Back to Title.
  const auto button = find_text(run.frame(), "Back to Title");
  ASSERT_TRUE(button);
  // The clip's bottom edge must not overlap the Back to Title button.
  EXPECT_LE(message.clip->y + message.clip->h, button->paint.position[1]);
}

TEST(TitleScreen, TheProgressFillIsClampedAndNaNIsEmpty) {
  const struct {
    float progress, width;
  } cases[] = {{-0.5f, 0}, {0.5f, 108}, {1.7f, 216}, {NAN, 0}, {INFINITY, 0}};
  for (const auto& c : cases) {
    Title run;
    run.view.connecting = "Joining world";
    run.view.connecting_progress = c.progress;
    run.draw();
    std::vector<float> fills;
    for (const Seen<Paint::Fill>& fill : seen<Paint::Fill>(run.frame()))
      if (fill.paint.color == kv_ui::menus::progress_fill) fills.push_back(fill.paint.rect.w);
    // Exactly one fill of the progress colour is expected, with the given width.
    EXPECT_EQ(fills, std::vector<float>{c.width}) << c.progress;
  }
}

// With a saved version older than the current one, opening the title also pushes the changelog. It
// also records the current version and reports that the options changed.
TEST(TitleScreen, AnOldSeenVersionOpensTheChangelogOnce) {
  ScreenRunner run;
  run.options.seen_version = "1.1.0";
  const Call first = run.open(TitleScreen::make({}));
  EXPECT_EQ(first.requests(), options_changed);
  EXPECT_EQ(first.stack.pushed,
            (std::vector<std::type_index>{typeid(TitleScreen), typeid(kv_ui::menus::changelog::Changelog)}));
  EXPECT_EQ(run.options.seen_version, "1.2.0");

  run.draw();
  run.back();
  run.options.seen_version = "1.1.0";  // the same screen asks once only
  // Putting the old version back does not reopen the changelog, because each title screen checks
  // only once.
  EXPECT_TRUE(run.draw().stack.none());
  run.options.seen_version = "1.2.0";
  // A new title screen with the current version pushes nothing extra and requests nothing.
  const Call second = run.open(TitleScreen::make({}));
  EXPECT_TRUE(second.requests().empty());
  EXPECT_EQ(second.stack.pushed, std::vector<std::type_index>{typeid(TitleScreen)});
}

TEST(TitleScreen, EachButtonOpensItsScreen) {
  const struct {
    std::string_view label;
    std::type_index pushed;
  } cases[] = {{"Singleplayer", typeid(kv_ui::menus::worlds::WorldList)},
               {"Multiplayer", typeid(kv_ui::menus::multiplayer::Multiplayer)},
               {"Options...", typeid(kv_ui::menus::options::OptionsScreen)},
               {"What's New", typeid(kv_ui::menus::changelog::Changelog)},
               {"Credits", typeid(kv_ui::menus::credits::Credits)}};
  for (const auto& c : cases) {
    Title run;
    const Call call = run.click(c.label);
    // Each button pushes its screen without popping the title, and none of those screens is marked
    // in-world.
    EXPECT_EQ(call.stack, (StackChange{0, {c.pushed}})) << c.label;
    EXPECT_FALSE(run.ui.stack().back().screen->flags().in_world) << c.label;
  }
  Title run;
  const Call quit = run.click("Quit Game");
  // Quit Game is a request to the host, not a screen change.
  EXPECT_EQ(quit.requests(), (Actions{{UiActionKind::QuitGame}}));
  EXPECT_TRUE(quit.stack.none());
}

// With a mouse, the fourth row is split and its right half is Quit Game. On touch the row is
// Options alone, so the same tap opens options.
TEST(TitleScreen, OnTouchTheFourthRowIsOptionsAlone) {
  for (const std::uint8_t mode : {kv_ui::input_mode::mouse, kv_ui::input_mode::touch}) {
    Title run;
    run.view.input_mode = mode;
    run.draw();
    const bool touch = mode == kv_ui::input_mode::touch;
    EXPECT_EQ(run.shows("Quit Game"), !touch);
    const auto options = find_text(run.frame(), "Options...");
    ASSERT_TRUE(options);
    // The right end of the 200-pixel column, centred in 320.
    const Call call = run.tap(255, options->paint.position[1] + 3);
    if (touch) {
      EXPECT_EQ(call.stack.pushed, std::vector<std::type_index>{typeid(kv_ui::menus::options::OptionsScreen)});
    } else {
      EXPECT_EQ(call.requests(), (Actions{{UiActionKind::QuitGame}}));
    }
  }
}

// The large logo needs 245 usable px across and 82 px above the button rows; otherwise the small
// logo is used. The small logo shrinks below its 159 px only when the usable width drops under
// 163, so 162 gives 158.
TEST(TitleScreen, TheLogoShrinksToFitTheUsableArea) {
  const struct {
    std::array<float, 2> size;
    std::array<float, 4> insets;
    std::string_view picture;
    float width;
  } cases[] = {{{245, 240}, {}, "logo", 239},
               {{244, 240}, {}, "logo_small", 159},
               {{250, 240}, {3, 0, 3, 0}, "logo_small", 159},
               {{320, button_rows_height + 82}, {}, "logo", 239},
               {{320, button_rows_height + 81}, {}, "logo_small", 159},
               {{320, button_rows_height + 90}, {0, 9, 0, 0}, "logo_small", 159},
               {{163, 240}, {}, "logo_small", 159},
               {{162, 240}, {}, "logo_small", 158}};
  for (const auto& c : cases) {
    Title run;
    run.registry.gui("logo", 239, 46).gui("logo_small", 159, 28);
    run.view.size = c.size;
    run.view.insets = c.insets;
    run.draw();
    const std::vector<Seen<Paint::Image>> logo = images_named(run.frame(), c.picture);
    ASSERT_EQ(logo.size(), 1u) << c.size[0] << " x " << c.size[1];
    EXPECT_FLOAT_EQ(logo[0].paint.rect.w, c.width) << c.size[0] << " x " << c.size[1];
    const float usable_w = c.size[0] - c.insets[0] - c.insets[2];
    // The logo is centred in the usable width and floored; at 245 px wide, (245 - 239) / 2 gives x
    // = 3.
    EXPECT_EQ(logo[0].paint.rect.x, std::floor(c.insets[0] + (usable_w - c.width) / 2));
  }
}

TEST(TitleScreen, TheMakerLineRisesWhenItWouldMeetTheVersionLine) {
  ScreenRunner probe;
  const float version = static_cast<float>(probe.font->width("Kelvarn 1.2.0"));
  const float maker = static_cast<float>(probe.font->width("Made by Tobrisk"));
  // The version line starts at x = 3 and the maker line ends 3 px from the right, so the gap
  // between them is the width minus both text widths minus 6. That is 5 px at widest_rising and 6
  // px one pixel wider.
  const float widest_rising = version + 9 + maker + 3 - 1;
  for (const float width : {widest_rising, widest_rising + 1}) {
    Title run;
    run.view.size = {width, 240};
    run.draw();
    const auto version_line = find_text(run.frame(), "Kelvarn 1.2.0");
    const auto maker_line = find_text(run.frame(), "Made by Tobrisk");
    ASSERT_TRUE(version_line && maker_line);
    EXPECT_EQ(version_line->paint.position, (std::array<float, 2>{3, 230}));
    const bool rises = width == widest_rising;
    // The maker line moves up 10 px, from 230 to 220, only while the gap would be 5 px or less.
    EXPECT_EQ(maker_line->paint.position, (std::array<float, 2>{width - maker - 3, rises ? 220.0f : 230.0f}))
        << width;
  }
}

TEST(TitleScreen, TheSplashBobsUnlessMotionIsReduced) {
  float tops[2];
  for (const bool reduce : {false, true}) {
    Title run;  // made at the start of 1970
    run.options.reduce_motion = reduce;
    // At this clock the moving splash sits 1 px lower than the still one.
    run.view.clock = std::numbers::pi / 4.4;  // the bob's highest point
    run.draw();
    const auto splash = find_text(run.frame(), "Mind the dark");
    ASSERT_TRUE(splash) << reduce;
    // The wall time is zero here, which selects the first splash line, shown in its fixed colour.
    EXPECT_EQ(splash->paint.color, kv_core::Color::rgb(0xF6D968));
    tops[reduce] = splash->paint.position[1];
  }
  EXPECT_EQ(tops[0], tops[1] + 1);
}

// The splash line depends on both the seconds and the nanoseconds of the wall time. Each case pins
// the exact line expected, including very large and negative times.
TEST(TitleScreen, TheSplashLineComesFromTheWallTime) {
  const struct {
    kv_ui::WallTime now;
    std::string_view line;
  } cases[] = {{{0, 0}, "Mind the dark"},
               {{0, 1'000}, "Something is walking behind you"},
               {{0, 31'999}, "Count your arrows twice"},
               {{7'000, 0}, "Never dig straight down"},
               {{7'000, 7'000}, "Mind the dark"},  // the seconds and nanoseconds are mixed
               {{(std::int64_t{1} << 32) + 3'000, 0}, "Roll before you land"},
               {{1'700'000'000, 123'456'789}, "Keep your torch lit"},
               {{-1, 999'000'000}, "Mind the dark"},
               {{-7'000, 0}, "Mind the dark"}};
  for (const auto& c : cases)
    EXPECT_EQ(kv_ui::menus::title::splash_line(c.now), c.line) << c.now.seconds << " s " << c.now.nanoseconds;

  // The Ui's own title screen reads the wall clock it was given.
  ScreenRunner run;
  // The title screen the `Ui` opens by itself picks its line from the wall time set on the runner.
  run.set_wall_time({7'000, 0});
  run.draw();
  EXPECT_TRUE(find_text(run.frame(), "Never dig straight down"));
}

// Snow needs both pack pictures registered and an enabled pack named christmas.zip or @christmas.
// A bare "christmas" name draws none, and neither does the right pack without its pictures.
TEST(TitleScreen, SnowFallsWithTheChristmasPackAndItsPictures) {
  const struct {
    std::vector<std::string> packs;
    bool pictures;
    std::size_t flakes;
  } cases[] = {{{"christmas.zip"}, true, 48},
               {{"other.zip", "@christmas"}, true, 48},
               {{"christmas"}, true, 0},
               {{}, true, 0},
               {{"christmas.zip"}, false, 0}};
  for (const auto& c : cases) {
    // Three clock values check that each flake stays within 8 px of the screen vertically and
    // inside its width horizontally.
    for (const double clock : {0.0, 3.7, 1234.5}) {
      Title run;
      if (c.pictures) run.registry.gui("pack_snowflake", 7, 7).gui("pack_snowflake_small", 5, 5);
      run.options.packs = c.packs;
      run.view.clock = clock;
      run.draw();
      std::vector<Seen<Paint::Image>> flakes = images_named(run.frame(), "pack_snowflake");
      const std::vector<Seen<Paint::Image>> small = images_named(run.frame(), "pack_snowflake_small");
      flakes.insert(flakes.end(), small.begin(), small.end());
      EXPECT_EQ(flakes.size(), c.flakes) << clock;
      // At clock 0, the second small flake's place depends only on its index, so its exact
      // rectangle is pinned.
      if (c.flakes > 0 && clock == 0) {  // flake 1, small, from its hash alone
        EXPECT_EQ(small[1].paint.rect, (Rect{200, 169, 5, 5}));
      }
      for (const Seen<Paint::Image>& flake : flakes) {
        EXPECT_GE(flake.paint.rect.y, -8) << clock;
        EXPECT_LE(flake.paint.rect.y, 240 + 8) << clock;
        EXPECT_GE(flake.paint.rect.x, 0) << clock;
        EXPECT_LT(flake.paint.rect.x, 320) << clock;
      }
    }
  }
}

}  // namespace

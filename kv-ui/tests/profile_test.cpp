/*
 * Tests for the Profile screen, driven through a `ProfileRun` runner that finds the Name label,
 * the single drawn figure and texts in each frame. The checks cover the content rescan, the player
 * name field, outfits taken from the player creature's variants, skin and model choices, and the
 * skin selector the figure is drawn with. They also cover turning the figure by dragging, the
 * notes that replace the folder buttons, and the Arms row with Done.
 */
#include "kv_ui/menus/profile.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::options::profile::Profile;

std::size_t count(const Actions& actions, UiActionKind kind) {
  // Counts the actions whose `kind` equals the given one, projecting each action onto its `kind`
  // member.
  return static_cast<std::size_t>(std::ranges::count(actions, kind, &kv_ui::UiAction::kind));
}

// A runner that opens the Profile screen when asked.
struct ProfileRun : ScreenRunner {
  Call open_profile(bool in_world = false) { return open(std::make_unique<Profile>(in_world)); }

  // The top-left corner of the "Name" label: the right column's left edge
  // and the body's top.
  std::array<float, 2> name_label() {
    const std::optional<Seen<Paint::Text>> label = find_text(frame(), "Name");
    EXPECT_TRUE(label);
    // A missing label records a failure and yields {0, 0}.
    return label ? label->paint.position : std::array<float, 2>{};
  }
  Paint::Figure figure() {
    const std::vector<Seen<Paint::Figure>> figures = seen<Paint::Figure>(frame());
    // The screen must draw exactly one figure; with none, a default figure is returned so the test
    // can continue.
    EXPECT_EQ(figures.size(), 1u);
    return figures.empty() ? Paint::Figure{} : figures.front().paint;
  }
  bool shows(std::string_view text) { return find_text(frame(), text).has_value(); }

  // Focuses the name field with the caret at its end.
  void focus_name() {
    const auto [x, y] = name_label();
    // The click lands 60 right of the label's left edge and 21 below its top, inside the field
    // under the label; End then moves the caret to the end of the name.
    click(x + 60, y + 11 + 10);
    key(UiKey::End);
  }
};

TEST(Profile, AsksForTheContentOnceOverThreePasses) {
  ProfileRun run;
  std::size_t rescans = count(run.open_profile().actions, UiActionKind::RescanContent);
  rescans += count(run.draw().actions, UiActionKind::RescanContent);
  rescans += count(run.draw().actions, UiActionKind::RescanContent);
  // The three passes together ask for exactly one rescan.
  EXPECT_EQ(rescans, 1u);
}

TEST(Profile, TheNameFollowsTheFieldWhenItHoldsMoreThanBlanks) {
  const struct {
    std::string_view typed;  // over the whole text
    std::string_view stored;
    bool queued;
  } cases[] = {
      {"   ", "Zev", false},
      {"a b", "a_b", true},
      {"abcdefghijklmnopq", "abcdefghijklmnop", true},
  };
  for (const auto& c : cases) {
    ProfileRun run;
    run.open_profile();
    run.focus_name();
    run.key(UiKey::Home, true);
    const Call typed = run.text(c.typed);
    EXPECT_EQ(run.options.name, c.stored) << c.typed;
    EXPECT_EQ(typed.requests(), c.queued ? options_changed : Actions{}) << c.typed;
  }
}

TEST(Profile, OutfitsAreThePlayerCreaturesVariants) {
  ProfileRun run;
  kv_core::registry::Registry& registry = run.registry.registry();
  kv_core::mobdef::Mob& player = registry.mobs[*registry.mob_id("player")];

  // The variant "default" reads as Traveller. A click steps to index 1, "Red", and queues
  // `options_changed`.
  player.variants = {"default", "red"};
  run.open_profile();
  EXPECT_TRUE(run.shows("Outfit: Traveller"));
  EXPECT_EQ(run.click("Outfit: Traveller").requests(), options_changed);
  EXPECT_EQ(run.options.outfit, 1);
  run.draw();
  EXPECT_TRUE(run.shows("Outfit: Red"));

  // With no variants there is a single choice, so a click leaves the outfit at 0.
  player.variants.clear();
  run.options.outfit = 0;
  run.draw();
  ASSERT_TRUE(run.shows("Outfit: Traveller"));
  run.click("Outfit: Traveller");
  EXPECT_EQ(run.options.outfit, 0) << "one choice only";
}

TEST(Profile, WithoutAPlayerCreatureTheOneOutfitIsTheTraveller) {
  ProfileRun run;
  // Clearing `mob_ids` leaves no player creature to read variants from.
  run.registry.registry().mob_ids.clear();
  run.open_profile();
  EXPECT_TRUE(run.shows("Outfit: Traveller"));
}

TEST(Profile, AStoredOutfitPastTheVariantsShowsTheLastAndStaysUntilChanged) {
  ProfileRun run;  // the kit's player has default, slim and tall
  run.options.outfit = 9;
  run.open_profile();
  // Stored outfit 9 is past the three variants, so the last one is shown. Drawing does not write
  // it back; only a click changes it, stepping from the last back to 0.
  EXPECT_TRUE(run.shows("Outfit: Tall"));
  run.draw();
  EXPECT_EQ(run.options.outfit, 9);
  run.click("Outfit: Tall");
  EXPECT_EQ(run.options.outfit, 0) << "tall steps round to the traveller";
}

TEST(Profile, SkinsShowWithoutTheirEndingAndAnUnlistedOneReadsNone) {
  ProfileRun run;
  run.view.content.skins = {"amber", "moss.png"};
  run.options.skin = "gone.png";
  run.open_profile();
  // An unlisted skin reads "None" but stays stored until a click changes it.
  EXPECT_TRUE(run.shows("Skin: None"));
  EXPECT_EQ(run.options.skin, "gone.png");

  // Clicks cycle through the listed skins in order and then back to "" (none). Labels drop the
  // ending, and a name without one shows whole.
  EXPECT_EQ(run.click("Skin: None").requests(), options_changed);
  EXPECT_EQ(run.options.skin, "amber");
  run.draw();
  EXPECT_TRUE(run.shows("Skin: amber")) << "no dot: the whole name";
  run.click("Skin: amber");
  EXPECT_EQ(run.options.skin, "moss.png");
  run.draw();
  EXPECT_TRUE(run.shows("Skin: moss"));
  run.click("Skin: moss");
  EXPECT_EQ(run.options.skin, "");
}

TEST(Profile, TheFigureIsThePlayerWithTheSelectedLook) {
  const struct {
    std::string_view model;
    bool model_note;
    std::string_view skin;
    std::uint8_t outfit;
    std::uint8_t selector;
  } cases[] = {
      {"", false, "", 2, 2},
      {"", false, "amber.png", 2, 255},
      {"robot", false, "", 1, 254},
      {"robot", false, "amber.png", 1, 254},
      {"robot", true, "amber.png", 1, 255},
      {"robot", true, "", 1, 1},
  };
  for (const auto& c : cases) {
    ProfileRun run;
    run.options.model = c.model;
    run.options.skin = c.skin;
    run.options.outfit = c.outfit;
    if (c.model_note) run.view.content.model_note = "robot: broken";
    run.open_profile();
    const Paint::Figure figure = run.figure();
    EXPECT_EQ(figure.skin, c.selector) << c.model << " " << c.skin;
    EXPECT_FALSE(figure.creature);
    EXPECT_FALSE(figure.held);
    EXPECT_EQ(figure.worn, 0u);
    EXPECT_EQ(figure.variant, 0);
    // Whatever the look, the figure starts at pitch 5 and yaw 20, with nothing held or worn.
    EXPECT_EQ(figure.pitch, 5);
    EXPECT_EQ(figure.yaw, 20);
  }
}

TEST(Profile, ADragOfTenPixelsTurnsTheFigureThirtyDegrees) {
  ProfileRun run;
  run.open_profile();
  const Rect at = run.figure().rect;
  const float x = at.x + at.w / 2, y = at.y + at.h / 2;
  run.press(x, y);
  run.move(x + 10, y);
  run.draw();
  // Each pixel dragged turns the figure 3 degrees: 20 + 10 × 3 gives 50. The drag then reaches 110
  // pixels left of that point, which takes 330 away and gives -280.
  EXPECT_FLOAT_EQ(run.figure().yaw, 50);
  run.move(x - 100, y);
  run.release(x - 100, y);
  run.draw();
  EXPECT_FLOAT_EQ(run.figure().yaw, -280) << "50 - 330, kept within a turn";
  run.move(x + 50, y);
  run.draw();
  EXPECT_FLOAT_EQ(run.figure().yaw, -280) << "released: the pointer no longer turns it";
}

TEST(Profile, TheModelNoteReplacesTheFolderButtons) {
  ProfileRun run;
  run.view.content.models = {"robot"};
  run.view.content.model_note = "robot: no bones";
  run.view.content.profile_note = "Skins load on the next start.";
  run.open_profile();
  // With a profile note, the note is drawn and the Skins Folder button is not.
  EXPECT_TRUE(run.shows("Skins load on the next start."));
  EXPECT_FALSE(run.shows("Skins Folder"));

  EXPECT_EQ(run.click("Model: None").requests(), options_changed);
  EXPECT_EQ(run.options.model, "robot");
  run.draw();
  // Once a model is chosen, its note takes the place of the profile note.
  EXPECT_TRUE(run.shows("robot: no bones"));
  EXPECT_FALSE(run.shows("Skins load on the next start."));

  run.view.content.model_note.reset();
  run.view.content.profile_note.reset();
  run.draw();
  // With both notes gone, the folder buttons return and ask the host to open "skins" or "models".
  EXPECT_EQ(run.click("Skins Folder").requests(), (Actions{{UiActionKind::OpenFolder, std::string_view("skins")}}));
  EXPECT_EQ(run.click("Models Folder").requests(), (Actions{{UiActionKind::OpenFolder, std::string_view("models")}}));
}

TEST(Profile, ArmsStepAndDoneCloses) {
  ProfileRun run;
  run.options.arms = 7;
  run.view.world.emplace();
  run.open_profile(true);
  EXPECT_EQ(run.ui.stack().back().screen->flags(), (kv_ui::screen::ScreenFlags{.in_world = true}));
  const auto lines = seen<Paint::Text>(run.frame());
  const auto note =
      std::ranges::find_if(lines, [](const auto& text) { return text.paint.text.starts_with("Changes show"); });
  ASSERT_NE(note, lines.end());
  EXPECT_EQ(note->paint.color, kv_ui::menus::muted_text);
  ASSERT_TRUE(note->clip);
  // The "Changes show" note is muted and clipped to a height of 30. Stored arms 7 reads "Slim",
  // and a click sets it to 0.
  EXPECT_EQ(note->clip->h, 30);
  EXPECT_EQ(run.click("Arms: Slim").requests(), options_changed);
  EXPECT_EQ(run.options.arms, 0);
  EXPECT_EQ(run.click("Done").stack, (StackChange{1, {}}));
}

}  // namespace

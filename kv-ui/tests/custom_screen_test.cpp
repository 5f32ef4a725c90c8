/*
 * Tests CustomScreen in its mods, shaders and texture-packs kinds, plus the helper problem_of,
 * through a ScreenRunner. Each test fills view.content and options before opening the screen, and
 * clicks edit options in place. The mods kind asks for a content reload and pops only when it is
 * left after a switch. CustomRun::text looks for a drawn label in the last frame.
 */
#include "kv_ui/menus/custom.hpp"
#include "kv_ui/menus/packs.hpp"
#include "kv_ui/menus/style.hpp"
#include "harness.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::menus::InstalledContent;
using kv_ui::menus::custom::CustomScreen;
using kv_ui::menus::custom::Kind;

// Leaving after a switch sends only ReloadContent; the pop shows in the stack change instead.
const Actions reload_and_pop{{UiActionKind::ReloadContent}};

struct CustomRun : ScreenRunner {
  // An in-world screen needs view.world set before it opens.
  Call open_screen(Kind kind, bool in_world = false) {
    if (in_world) view.world.emplace();
    return open(std::make_unique<CustomScreen>(in_world, kind));
  }
  std::optional<Seen<Paint::Text>> text(std::string_view shown) { return find_text(frame(), shown); }
};

// Name and description are derived from the id, so a test can look for "about alpha".
InstalledContent::Mod mod(std::string id, std::optional<std::string> problem = std::nullopt) {
  return {.id = id,
          .name = fmt::format("{} mod", id),
          .description = fmt::format("about {}", id),
          .problem = std::move(problem)};
}

TEST(Mods, TheSwitchEditsTheEnabledList) {
  const struct {
    std::vector<std::string> before;
    std::string_view label;
    std::vector<std::string> after;
  } cases[] = {
      {{}, "Off", {"alpha"}},
      {{"beta"}, "Off", {"beta", "alpha"}},
      {{"alpha"}, "On", {}},
      {{"alpha", "beta", "alpha"}, "On", {"beta"}},
  };
  // Off switches alpha on by appending it after any other ids; On removes every copy, as the case
  // with two copies shows.
  for (const auto& c : cases) {
    CustomRun run;
    run.view.content.mods = {mod("alpha")};
    run.options.mods = c.before;
    run.open_screen(Kind::mods);
    EXPECT_EQ(run.click(c.label).requests(), options_changed) << c.label;
    EXPECT_EQ(run.options.mods, c.after) << c.label;
  }
}

// A problem belongs to a mod when it starts with the id and a colon, or holds a path with
// /mods/<id>/ in it. A longer id, a leading space, a mention in the text or a path with no slash
// after the id do not count.
TEST(Mods, AProblemBelongsToTheModItNamesFirstOrByFolder) {
  const struct {
    std::string_view problem;
    bool alphas;
  } cases[] = {
      {"alpha: broke", true}, {"x/mods/alpha/y", true}, {"alphabet: x", false},
      {"uses alpha", false},  {"x/mods/alpha", false},  {" alpha: late", false},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> problems{std::string(c.problem)};
    const std::optional<std::string_view> found = kv_ui::menus::custom::problem_of(problems, "alpha");
    EXPECT_EQ(found.has_value(), c.alphas) << c.problem;
  }
  const std::vector<std::string> two{"beta: no", "alpha: first", "alpha: second"};
  // With several problems for one mod, the first listed wins.
  EXPECT_EQ(kv_ui::menus::custom::problem_of(two, "alpha"), "alpha: first");
}

TEST(Mods, TheProblemLineShowsWhileTheModIsOn) {
  CustomRun run;
  // beta's problem comes from its own entry, while alpha's comes from the content-wide problem
  // list.
  run.view.content.mods = {mod("alpha"), mod("beta", "beta: bad mod.toml")};
  run.view.content.problems = {"alpha: broke"};
  run.open_screen(Kind::mods);
  // A mod that is off shows its description even when the problem list names it.
  EXPECT_TRUE(run.text("about alpha")) << "off: its description";
  const std::optional<Seen<Paint::Text>> own = run.text("beta: bad mod.toml");
  ASSERT_TRUE(own) << "its own problem shows either way";
  EXPECT_EQ(own->paint.color, kv_ui::menus::problem);

  // Enabling alpha takes effect on the next draw, when its problem replaces its description.
  run.options.mods = {"alpha"};
  run.draw();
  const std::optional<Seen<Paint::Text>> line = run.text("alpha: broke");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->paint.color, kv_ui::menus::problem);
  EXPECT_FALSE(run.text("about alpha"));
  // beta's own problem takes the place of its description.
  EXPECT_EQ(run.text("about beta"), std::nullopt);
}

TEST(Mods, SwitchedModsAreAppliedOnLeavingEvenWhenSwitchedBack) {
  // A reload is due once any switch happened, even when the list ends as it began; Back and Done
  // behave alike.
  for (const bool by_back : {false, true}) {
    CustomRun run;
    run.view.content.mods = {mod("alpha")};
    run.open_screen(Kind::mods);
    run.click("Off");
    run.draw();
    run.click("On");
    run.draw();
    EXPECT_TRUE(run.options.mods.empty());
    const Call left = by_back ? run.back() : run.click("Done");
    EXPECT_EQ(left.requests(), reload_and_pop) << by_back;
    EXPECT_EQ(left.stack, (StackChange{1, {}})) << by_back;
  }
}

TEST(Mods, LeavingUnchangedReloadsNothing) {
  CustomRun run;
  run.open_screen(Kind::mods);
  EXPECT_TRUE(run.text("No mods yet"));
  EXPECT_EQ(run.click("Open Folder").requests(), (Actions{{UiActionKind::OpenFolder, std::string_view("mods")}}));
  // No switch was made, so leaving sends nothing.
  EXPECT_TRUE(run.back().requests().empty());
}

TEST(Shaders, ChoosingAProgramOnlyChangesTheOptions) {
  CustomRun run;
  // Row labels drop the .wgsl ending, as "glow" shows.
  run.view.content.shaders = {"glow.wgsl", "x.wgsl.wgsl"};
  run.open_screen(Kind::shaders);
  ASSERT_TRUE(run.text("x"));
  EXPECT_EQ(run.click("glow").requests(), options_changed);
  EXPECT_EQ(run.options.shader, "glow.wgsl");
  run.draw();
  // Clicking the row already chosen asks for nothing.
  EXPECT_TRUE(run.click("glow").requests().empty()) << "the chosen row";
  EXPECT_EQ(run.click("None").requests(), options_changed);
  // None stores an empty shader name.
  EXPECT_EQ(run.options.shader, "");
  run.draw();
  // Unlike a mods switch, leaving sends nothing; the screen was the only one, so the stack ends
  // empty.
  EXPECT_EQ(run.click("Done").requests(), Actions{});
  EXPECT_EQ(run.ui.stack().size(), 0u);
}

TEST(Shaders, AProgramThatCouldNotStartSaysSo) {
  CustomRun run;
  run.view.content.shaders = {"glow.wgsl"};
  // shader_note is the error for the chosen program; it shows only as that row's tooltip.
  run.view.content.shader_note = "line 3: unknown word";
  run.options.shader = "glow.wgsl";
  run.open_screen(Kind::shaders, true);
  const std::optional<Seen<Paint::Text>> label = run.text("glow (could not start)");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->paint.color, kv_ui::menus::problem);
  EXPECT_FALSE(run.text("Changes apply after you leave this world.")) << "shaders change at once";
  // Hovering just inside the label's corner makes the next draw show the tooltip.
  run.move(label->paint.position[0] + 2, label->paint.position[1] + 2);
  run.draw();
  ASSERT_TRUE(run.text("line 3: unknown word")) << "its tooltip";
}

TEST(CustomScreen, TexturePacksHandOverToThePacksScreen) {
  CustomRun run;
  // Opening this kind leaves a PacksScreen in its place, which keeps the in-world flag and asks
  // the host to rescan content.
  const Call opened = run.open_screen(Kind::texture_packs, true);
  ASSERT_EQ(run.ui.stack().size(), 1u);
  const kv_ui::screen::Screen& top = *run.ui.stack().back().screen;
  EXPECT_EQ(typeid(top), typeid(kv_ui::menus::packs::PacksScreen));
  EXPECT_TRUE(top.flags().in_world);
  EXPECT_EQ(opened.requests(), (Actions{{UiActionKind::RescanContent}}));
}

}  // namespace

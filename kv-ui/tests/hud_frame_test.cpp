/*
 * Tests the in-world HUD drawn through the ScreenRunner. It covers the empty frame without a
 * world, the washes kept while the HUD is hidden, and the fading name of the held item. It also
 * covers hotbar cell sizes, taps and long presses on cells, when the crosshair shows, spectator
 * mode, where chat sits, the satchel button, and goal toasts. The HudFrame fixture gives a
 * survival world in the 320 × 240 window. Tests set fields on the world record or the inventory,
 * draw, and then check paint bounds, colours and positions, or the actions and stack changes the
 * runner returned.
 */
#include "harness.hpp"
#include "kv_ui/hud.hpp"
#include "kv_ui/hud/goals.hpp"
#include "kv_ui/inventory/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeindex>

namespace kv_ui_test {
namespace {

using kv_core::Color;
using kv_core::item::ItemStack;
using kv_ui::UiAction;
using kv_ui::UiActionKind;

bool has_picture(const DrawList& list, std::string_view name) { return picture_bounds(list, name).has_value(); }

// A survival world with no screen open, in the kit's 320 × 240 window:
// the hotbar's cells are 20 pixels, from (60, 217).
struct HudFrame : testing::Test {
  ScreenRunner run;

  HudFrame() {
    run.view.world.emplace();
    // Game mode 1 is survival, the mode the fixture's comment describes.
    world().game_mode = 1;
  }
  kv_ui::InWorld& world() { return run.view.world->record; }
  kv_core::player::Inventory& inventory() { return run.view.world->inventory; }
  // One item of the named kind; the key must be in the registry.
  ItemStack stack_of(std::string_view item) { return {*run.registry.registry().item_id(item), 1, std::nullopt}; }
};

TEST_F(HudFrame, WithoutAWorldNothingIsDrawnAndTheStateIsKept) {
  Harness harness;
  kv_ui::hud::HudState state;
  state.toast = kv_ui::hud::Toast{3, 1.5};
  state.held_change = 7;
  state.goals_seen = 4;
  state.tracked = kv_ui::hud::Tracked{2, 9};
  const kv_ui::hud::HudState before = state;
  // With an empty view there is no world, so nothing is painted and every HUD state field is left
  // as it was.
  const DrawList& list = harness.paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::draw(state, cx, {}); });
  EXPECT_TRUE(list.paints().empty());
  EXPECT_EQ(state.toast, before.toast);
  EXPECT_EQ(state.held_change, before.held_change);
  EXPECT_EQ(state.goals_seen, before.goals_seen);
  EXPECT_EQ(state.tracked, before.tracked);
}

TEST_F(HudFrame, HiddenKeepsTheWashesAndTracksTheHeldItem) {
  Harness harness;
  kv_core::player::Inventory held;
  held.slots = {ItemStack{5, 1, std::nullopt}};
  kv_ui::InWorld hidden;
  hidden.inventory = &held;
  hidden.hud_hidden = true;
  hidden.tinted = true;
  hidden.tint = std::array<std::uint8_t, 3>{255, 100, 0};
  hidden.dark_wash = 0.5f;
  hidden.hurt = 1;
  hidden.health = 4;
  harness.world = &hidden;
  harness.draw();  // in the world before the screen opens
  kv_ui::hud::HudState state;
  // Only this pass's paints: the Ui's own display draws the washes too.
  DrawList list;
  harness.open([&](kv_ui::cx::Cx& cx) {
    // The HUD draws into the same list as the screen, so the count taken before the call lets only
    // its own paints be kept.
    const std::size_t before = cx.out.paints().size();
    kv_ui::hud::draw(state, cx, {});
    for (const Paint& paint : cx.out.paints().subspan(before)) list.push(paint);
  });

  ASSERT_FALSE(list.paints().empty());
  EXPECT_TRUE(paints_of<Paint::Text>(list).empty());
  EXPECT_TRUE(paints_of<Paint::Image>(list).empty());
  const auto fills = paints_of<Paint::Fill>(list);
  EXPECT_EQ(fills.front().color, Color::rgba(114, 45, 0, 96));             // the tint at 0.45
  EXPECT_EQ(fills[1].color, Color::rgb(0x160e1e, 107));                    // the wash, 0.5 of 214
  EXPECT_EQ(paints_of<Paint::Gradient>(list).size(), 2u);                  // the vignette's bands
  // The tracked slot 0 holds item 5, while held_change stays at minus infinity, so no name shows
  // on the first frame.
  EXPECT_EQ(state.tracked, (kv_ui::hud::Tracked{0, 5}));
  EXPECT_EQ(state.held_change, -std::numeric_limits<double>::infinity());  // the first frame shows no name
}

TEST_F(HudFrame, TheHeldNameShowsForTwoSecondsAfterASwitch) {
  inventory().slots = {stack_of("apple"), stack_of("sword")};
  run.draw();
  EXPECT_FALSE(find_text(run.frame(), "Apple"));  // none on the first frame

  inventory().selected = 1;
  run.draw();
  ASSERT_TRUE(find_text(run.frame(), "Sword"));
  EXPECT_EQ(find_text(run.frame(), "Sword")->paint.color.a, 255);
  run.advance(1.9);
  run.draw();
  ASSERT_TRUE(find_text(run.frame(), "Sword"));
  // 0.25 of 255 is 63.75, which rounds to the 64 checked here. At 2.1 seconds the name is gone.
  EXPECT_EQ(find_text(run.frame(), "Sword")->paint.color.a, 64);  // fade 0.25
  run.advance(0.2);
  run.draw();
  EXPECT_FALSE(find_text(run.frame(), "Sword"));
}

TEST_F(HudFrame, CellsNeverShrinkBelowTwelve) {
  run.view.size = {100, 240};
  run.draw();
  const auto cells = picture_bounds(run.frame(), "ui_hotbar_cell");
  ASSERT_TRUE(cells);
  // A 100-wide window would give cells under 12, but they stay at 12, so nine cells span 108,
  // wider than the window.
  EXPECT_EQ(cells->w, 9 * 12);
  EXPECT_EQ(picture_bounds(run.frame(), "ui_select")->w, 16);
}

TEST_F(HudFrame, ATapSelectsEvenAnEmptyCellAndALongPressThereShowsNothing) {
  run.view.input_mode = kv_ui::input_mode::touch;  // cells of 22 from (60, 215)
  inventory().slots = {stack_of("apple")};
  run.draw();
  // This is the centre of zero-based cell 3: 61 + 66 + 11 = 138. Cell 3 holds nothing, yet the tap
  // selects it and clicks.
  const float third = 61 + 3 * 22 + 11;
  const Call tap = run.tap(third, 227);
  EXPECT_TRUE(tap.taken);
  EXPECT_EQ(tap.requests(), (Actions{{UiActionKind::SelectSlot, std::uint8_t{3}}}));
  EXPECT_NE(std::ranges::find(tap.actions, sound("ui.click")), tap.actions.end());

  run.hold(third, 227);
  EXPECT_FALSE(has_picture(run.frame(), "ui_tooltip"));
  run.lift(third, 227);
  // 72 = 61 + 11 is the centre of cell 0, which holds the apple, so holding there shows its
  // tooltip.
  run.hold(72, 227);  // the apple's cell
  EXPECT_TRUE(has_picture(run.frame(), "ui_tooltip"));
}

TEST_F(HudFrame, TheCrosshairShowsOnlyWhenNothingHidesIt) {
  struct Case {
    const char* name;
    bool screen_open = false, hidden = false, scoped = false, weapon = false, touch = false, building = false;
    bool crosshair = false, weapon_marks = false;
  };
  // The crosshair shows only in plain mouse play, or on touch with touch_crosshair set. A weapon
  // swaps it for its own marks, and being scoped, a hidden crosshair or an in-world screen removes
  // it.
  const Case cases[] = {
      {.name = "plain", .crosshair = true},
      {.name = "screen open", .screen_open = true},
      {.name = "hidden", .hidden = true},
      {.name = "scoped", .scoped = true},
      {.name = "weapon", .weapon = true, .weapon_marks = true},
      {.name = "touch", .touch = true},
      {.name = "touch building", .touch = true, .building = true, .crosshair = true},
  };
  for (const Case& c : cases) {
    ScreenRunner runner;
    runner.view.world.emplace();
    kv_ui::InWorld& record = runner.view.world->record;
    record.crosshair_hidden = c.hidden;
    record.scoped = c.scoped;
    if (c.weapon) record.weapon = kv_ui::hud::WeaponView{.spread = 0};
    runner.view.input_mode = c.touch ? kv_ui::input_mode::touch : kv_ui::input_mode::mouse;
    runner.options.touch_crosshair = c.building;
    if (c.screen_open) {
      auto screen = std::make_unique<TestScreen>();
      screen->screen_flags.in_world = true;
      runner.open(std::move(screen));
    }
    runner.draw();
    const DrawList& list = runner.frame();
    EXPECT_EQ(has_picture(list, "ui_crosshair"), c.crosshair) << c.name;
    // The weapon's left arm, at the gap of 2 from the centre (160, 120).
    const auto fills = paints_of<Paint::Fill>(list);
    // The arm ends 2 left of the centre at 160 and is 4 long, so its rect starts at 160 − 2 − 4 =
    // 154.
    const bool arm = std::ranges::any_of(fills, [](const Paint::Fill& f) { return f.rect == Rect{154, 120, 4, 1}; });
    EXPECT_EQ(arm, c.weapon_marks) << c.name;
  }
}

TEST_F(HudFrame, SpectatorsSeeNoHotbarOnlyTheMessage) {
  // Mode 3 is spectator. It hides the hotbar, selection, satchel, hearts and the hint, but still
  // shows the message.
  world().game_mode = 3;
  world().hint = "Open it";
  world().message = "Welcome";
  world().message_fade = 1;
  inventory().slots = {stack_of("apple")};
  inventory().offhand = stack_of("sword");
  run.view.input_mode = kv_ui::input_mode::touch;
  run.draw();
  for (std::string_view picture : {"ui_hotbar_cell", "ui_select", "ui_icon_satchel", "ui_heart_full"})
    EXPECT_FALSE(has_picture(run.frame(), picture)) << picture;
  EXPECT_FALSE(find_text(run.frame(), "Open it"));
  const auto message = find_text(run.frame(), "Welcome");
  ASSERT_TRUE(message);
  // Touch cells start at 215, so the message sits at 215 − 4 − 11 = 200.
  EXPECT_EQ(message->paint.position[1], 215 - 4 - 11);  // cells of 22 on touch
}

TEST_F(HudFrame, WithoutTheHotbarTheChatEndsThirtySixAboveIt) {
  run.view.world->chat = {{"hello", 1}};
  auto screen = std::make_unique<TestScreen>();
  screen->screen_flags = {.in_world = true, .hides_hotbar = true};
  run.open(std::move(screen));
  const auto line = find_text(run.frame(), "hello");
  ASSERT_TRUE(line);
  // The hotbar is hidden, but the chat still measures from the cells' top at 217: 217 − 36 − 10 +
  // 1 = 172.
  EXPECT_EQ(line->paint.position[1], 217 - 36 - 10 + 1);
  EXPECT_FALSE(has_picture(run.frame(), "ui_hotbar_cell"));
}

TEST_F(HudFrame, TheSatchelOpensTheInventory) {
  run.view.input_mode = kv_ui::input_mode::touch;
  // The finer pixel gives 20-pixel cells even on touch. The tap at (267, 228) falls inside the
  // satchel at (256, 217) and pushes the inventory screen.
  run.view.pixel = 0.25f;  // cells of 20, the satchel right of the hotbar at (256, 217)
  run.draw();
  ASSERT_TRUE(has_picture(run.frame(), "ui_icon_satchel"));
  const Call tap = run.tap(267, 228);
  EXPECT_EQ(tap.stack.pushed, (std::vector<std::type_index>{typeid(kv_ui::inventory::InventoryScreen)}));
}

// Toasts: one at a time, 3.6 seconds each.
TEST_F(HudFrame, GoalToastsTakeTurns) {
  std::vector<std::uint8_t>& goals = run.view.world->survival.goals;
  goals = {0};
  EXPECT_EQ(run.draw().actions, (Actions{sound("ui.toast")}));
  // The panel's left edge starts at 316, beyond the 4-pixel margin. After a second its right edge
  // reaches 316.
  EXPECT_EQ(picture_bounds(run.frame(), "ui_panel")->x, 320 - 4);  // about to slide in
  run.advance(1);
  run.draw();
  EXPECT_EQ(picture_bounds(run.frame(), "ui_panel")->x + picture_bounds(run.frame(), "ui_panel")->w, 320 - 4);
  ASSERT_TRUE(find_text(run.frame(), "Timber!"));
  EXPECT_TRUE(find_text(run.frame(), "Advancement made"));

  goals.push_back(1);  // waits its turn
  EXPECT_TRUE(run.draw().actions.empty());
  // 1 + 2.625 = 3.625 seconds, just past the 3.6-second turn.
  run.advance(2.625);  // past 3.6 since the first began: the next starts in the same pass
  EXPECT_EQ(run.draw().actions, (Actions{sound("ui.toast")}));
  EXPECT_FALSE(find_text(run.frame(), "Timber!"));

  goals = {9};  // shorter than the goals seen: a reset
  // With only one goal against two seen, the list counts as reset, so goal 9 toasts at once. After
  // 3.7 seconds the panel is gone.
  EXPECT_EQ(run.draw().actions, (Actions{sound("ui.toast")}));
  run.advance(3.7);
  EXPECT_TRUE(run.draw().actions.empty());
  EXPECT_FALSE(has_picture(run.frame(), "ui_panel"));
}

TEST_F(HudFrame, AnUnknownGoalTakesItsTurnUnseen) {
  // Goal 200 is unknown. It still plays the sound and takes its 3.6 seconds, but no panel is
  // drawn. Goal 0 follows once that turn ends.
  run.view.world->survival.goals = {200, 0};
  EXPECT_EQ(run.draw().actions, (Actions{sound("ui.toast")}));
  run.advance(1);
  run.draw();
  EXPECT_FALSE(has_picture(run.frame(), "ui_panel"));
  run.advance(2.625);
  EXPECT_EQ(run.draw().actions, (Actions{sound("ui.toast")}));
}

TEST_F(HudFrame, ReducedMotionPlacesTheToastAtOnce) {
  run.view.world->survival.goals = {0};
  // With reduced motion the panel skips the slide and sits at its resting place, right edge at 316
  // and top at 4, on the first frame.
  run.options.reduce_motion = true;
  run.draw();
  const auto panel = picture_bounds(run.frame(), "ui_panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->x + panel->w, 320 - 4);
  EXPECT_EQ(panel->y, 4);
}

}  // namespace
}  // namespace kv_ui_test

/*
 * Tests the death screen that the Ui pushes by itself while the world's health is 0 and pops once
 * the player lives. Dead sets that state and draws once; after that, advance() and a draw show the
 * timed buttons. Labels depend on the world's one-life flag and server state. The panel is placed
 * in the area the insets leave free.
 */
#include "kv_ui/menus/style.hpp"
#include "kv_ui/screens/death.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kv_ui_test;
using kv_ui::UiActionKind;
using kv_ui::screens::death::DeathScreen;

// The backdrop colour; a fill of it marks the death screen as drawn.
constexpr kv_core::Color wash = kv_core::Color::rgb(0x2C0E22, 170);

// A player dead in a world: the Ui puts up the death screen itself.
struct Dead : ScreenRunner {
  Dead() {
    // Health 0 alone makes the first draw push the screen.
    view.world.emplace().record.health = 0;
    draw();
  }

  std::optional<kv_core::Color> label_color(std::string_view label) const {
    const auto text = find_text(frame(), label);
    return text ? std::optional(text->paint.color) : std::nullopt;
  }
};

TEST(DeathScreen, TheUiPutsItUpWithItsFlags) {
  Dead run;
  ASSERT_EQ(run.ui.stack().size(), 1u);
  EXPECT_NE(dynamic_cast<const DeathScreen*>(run.ui.stack().back().screen.get()), nullptr);
  EXPECT_EQ(DeathScreen().flags(), (kv_ui::screen::ScreenFlags{.in_world = true, .hides_hotbar = true}));
  EXPECT_TRUE(find_text(run.frame(), "You Died"));
  const std::vector<Seen<Paint::Fill>> fills = seen<Paint::Fill>(run.frame());
  ASSERT_FALSE(fills.empty());
  // The first fill covers the whole 320 by 240 view.
  EXPECT_EQ(fills.front().paint.rect, (Rect{0, 0, 320, 240}));
  EXPECT_EQ(fills.front().paint.color, wash);
}

TEST(DeathScreen, ButtonsWaitAfterOpeningAndRespawnWaitsAfterUse) {
  Dead run;
  // At 0.75 s after opening, both buttons are still disabled and clicks do nothing; by 1 s they
  // work.
  run.advance(0.75);
  run.draw();
  for (const std::string_view label : {"Respawn", "Save and Quit to Title"}) {
    EXPECT_EQ(run.label_color(label), kv_ui::style::disabled) << label;
    EXPECT_TRUE(run.click(label).actions.empty()) << label;
  }

  run.advance(0.25);
  run.draw();
  EXPECT_EQ(run.label_color("Respawn"), kv_ui::style::white);
  EXPECT_EQ(run.click("Respawn").requests(), (Actions{{UiActionKind::Respawn}}));
  // Respawn disables itself right after use.
  EXPECT_TRUE(run.click("Respawn").actions.empty());
  // At 3.5 s after the respawn request it still waits, while Save and Quit is unaffected.
  run.advance(3.5);
  run.draw();
  EXPECT_EQ(run.label_color("Respawn"), kv_ui::style::disabled);
  EXPECT_EQ(run.label_color("Save and Quit to Title"), kv_ui::style::white);
  EXPECT_TRUE(run.click("Respawn").actions.empty());

  // At 4 s after use it works again.
  run.advance(0.5);
  run.draw();
  EXPECT_EQ(run.click("Respawn").requests(), (Actions{{UiActionKind::Respawn}}));
}

TEST(DeathScreen, ItGoesOnceThePlayerLivesAndDrawsNothing) {
  // Any health other than 0 counts as alive, NaN too; the screen pops and draws nothing.
  for (const float health : {20.0f, 0.5f, NAN}) {
    Dead run;
    run.view.world->record.health = health;
    const Call call = run.draw();
    EXPECT_EQ(call.stack, (StackChange{1, {}})) << health;
    EXPECT_FALSE(find_text(run.frame(), "You Died")) << health;
    for (const Seen<Paint::Fill>& fill : seen<Paint::Fill>(run.frame()))
      EXPECT_NE(fill.paint.color, wash) << health;
  }
}

// The one-life flag decides, not the hardcore hearts: a host may set either alone.
TEST(DeathScreen, LabelsFollowTheWorld) {
  const struct {
    // Spectate World follows one_life alone; Disconnect replaces Save and Quit only on a server
    // this player is not hosting.
    bool one_life, hardcore, on_server, hosting;
    std::string_view first, second;
  } cases[] = {{false, false, false, false, "Respawn", "Save and Quit to Title"},
               {true, true, false, false, "Spectate World", "Save and Quit to Title"},
               {true, false, false, false, "Spectate World", "Save and Quit to Title"},
               {false, true, false, false, "Respawn", "Save and Quit to Title"},
               {false, false, true, false, "Respawn", "Disconnect"},
               {false, false, true, true, "Respawn", "Save and Quit to Title"},
               {true, false, true, false, "Spectate World", "Disconnect"}};
  for (const auto& c : cases) {
    ScreenRunner run;
    WorldRows& world = run.view.world.emplace();
    world.record.health = 0;
    world.survival.one_life = c.one_life;
    world.survival.hardcore = c.hardcore;
    world.record.on_server = c.on_server;
    world.record.hosting = c.hosting;
    run.draw();
    EXPECT_TRUE(find_text(run.frame(), c.first)) << c.first << " / " << c.second << " / hardcore " << c.hardcore;
    EXPECT_TRUE(find_text(run.frame(), c.second)) << c.first << " / " << c.second << " / hardcore " << c.hardcore;
    const auto line = find_text(run.frame(), "This world gives only one life.");
    EXPECT_EQ(line.has_value(), c.one_life) << "hardcore " << c.hardcore;
    if (line) {
      EXPECT_EQ(line->paint.color, kv_ui::menus::grey_note);
    }
  }

  // Out of a world it still draws, as a world without one life.
  ScreenRunner run;
  // With no world the Ui does not push the screen, so it is opened by hand after a first draw.
  run.draw();
  run.open(std::make_unique<DeathScreen>());
  EXPECT_TRUE(find_text(run.frame(), "Respawn"));
  EXPECT_TRUE(find_text(run.frame(), "Save and Quit to Title"));
  EXPECT_FALSE(find_text(run.frame(), "This world gives only one life."));
}

TEST(DeathScreen, SaveAndQuitLeavesTheWorldAndBackDoesNothing) {
  Dead run;
  run.advance(1);
  run.draw();
  // Back is ignored: no action and no stack change.
  const Call back = run.back();
  EXPECT_TRUE(back.actions.empty());
  EXPECT_TRUE(back.stack.none());

  const Call quit = run.click("Save and Quit to Title");
  EXPECT_EQ(quit.requests(), (Actions{{UiActionKind::QuitToTitle}}));
  EXPECT_EQ(quit.stack, (StackChange{1, {}}));
  EXPECT_TRUE(run.ui.stack().empty());
}

TEST(DeathScreen, ThePanelIsCentredInTheUsableArea) {
  for (const std::uint8_t mode : {kv_ui::input_mode::mouse, kv_ui::input_mode::touch}) {
    Dead run;
    run.view.input_mode = mode;
    // In the arithmetic below the insets act as left 10, top 20, right 30 and bottom 0, leaving
    // 280 by 220 of the 320 by 240 view.
    run.view.insets = {10, 20, 30, 0};
    run.draw();
    const bool touch = mode == kv_ui::input_mode::touch;
    // Touch makes buttons 22 tall and the panel 240 wide; the mouse gives 20 and 200, and the
    // panel is 2b + 52 tall. For the mouse: x = floor(10 + 40) = 50 and y = floor(20 + (220 - 92)
    // / 2) = 84.
    const float b = touch ? 22 : 20, width = touch ? 240 : 200;
    const float x = std::floor(10 + (280 - width) / 2), y = std::floor(20 + (220 - (2 * b + 52)) / 2);
    const auto heading = find_text(run.frame(), "You Died");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->paint.scale, 2);
    EXPECT_EQ(heading->paint.position[1], y);
    EXPECT_EQ(heading->paint.position[0],
              std::round(x + std::floor((width - 2 * static_cast<float>(run.font->width("You Died"))) / 2)));
    // The second button's label, centred in it.
    const auto leave = find_text(run.frame(), "Save and Quit to Title");
    ASSERT_TRUE(leave);
    // Heading and first button take 46 + b, a 6 gap follows, and the label is centred by floor((b
    // - 7) / 2); for the mouse, 84 + 46 + 20 + 6 + 6 = 162.
    EXPECT_EQ(leave->paint.position[1], y + 46 + b + 6 + std::floor((b - 7) / 2));
  }
}

}  // namespace

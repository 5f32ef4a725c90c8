#include "gallery.hpp"

#include "kv_ui/inventory/screen.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace kv_pictures {
namespace {

using kv_ui::inventory::InventoryScreen;

class InWorld : public ::testing::TestWithParam<Window> {};
class Inventory : public ::testing::TestWithParam<Window> {};

TEST_P(InWorld, HudInSurvivalAndCreative) {
  Gallery shots("hud", GetParam());
  survival_player(shots.run.view.world.emplace());
  shots.shoot("survival");
  shots.run.view.world->record.game_mode = 0;
  shots.shoot("creative");
}

TEST_P(InWorld, DeathScreen) {
  Gallery shots("death", GetParam());
  survival_player(shots.run.view.world.emplace());
  shots.run.draw();
  shots.run.view.world->record.health = 0;
  shots.run.draw();
  shots.run.advance(1);  // the buttons wake after 0.8 seconds
  shots.shoot("respawn");
  shots.run.view.world->record.health = 20;  // respawned: the screen goes
  shots.run.draw();
  shots.run.view.world->survival.hardcore = true;  // a hardcore world gives one life
  shots.run.view.world->survival.one_life = true;
  shots.run.view.world->record.health = 0;
  shots.run.draw();
  shots.run.advance(1);
  shots.shoot("hardcore");
}

TEST_P(Inventory, SurvivalPageWithTheRecipeBook) {
  Gallery shots("inventory", GetParam());
  survival_player(shots.run.view.world.emplace());
  shots.run.draw();
  // The game opens the inventory on its key.
  shots.run.open(std::make_unique<InventoryScreen>());
  shots.shoot("survival");
  shots.press_picture("ui_icon_recipes");
  shots.shoot("book");
  shots.press("Search recipes");
  shots.type("stick");
  shots.shoot("search", {"stick"});
  // With a pad the focus leaves the search field, down the book and over to
  // the worn slots.
  shots.run.view.input_mode = kv_ui::input_mode::pad;
  shots.run.back();
  shots.run.pad(1);
  shots.run.pad(1);
  shots.run.pad(3);
  shots.run.draw();
  shots.shoot("pad");
}

// With a pad the book's search is typed on the on-screen keys, which stand
// on a plate where the slot rows were.
TEST_P(Inventory, RecipeSearchTypedWithAPad) {
  Gallery shots("inventory", GetParam());
  survival_player(shots.run.view.world.emplace());
  shots.run.view.input_mode = kv_ui::input_mode::pad;
  shots.run.draw();
  auto screen = std::make_unique<InventoryScreen>();
  const InventoryScreen& inventory = *screen;
  shots.run.open(std::move(screen));
  shots.run.pad(7);  // the book opens beside the panel, the focus on its first recipe
  shots.run.draw();
  ASSERT_FALSE(inventory.work.book.covers);
  for (const std::uint8_t move : {0, 0, 4}) {  // up past the toggle to the search field, which takes text
    shots.run.pad(move);
    shots.run.draw();
  }
  ASSERT_TRUE(inventory.work.book.keyboard_open);
  shots.shoot("pad-keys");
  shots.run.pad(1);  // from the first key, 1, down to q
  shots.run.pad(4);
  shots.run.draw();
  EXPECT_EQ(inventory.work.book.search.text, "q");
  shots.shoot("pad-typed");
}

TEST_P(Inventory, CreativePageOnTwoTabsAndInSearch) {
  Gallery shots("creative", GetParam());
  survival_player(shots.run.view.world.emplace());
  shots.run.view.world->record.game_mode = 0;
  shots.run.draw();
  shots.run.open(std::make_unique<InventoryScreen>());
  shots.shoot("first");
  shots.run.pad(6);  // the tab strip pages back to the inventory tab
  shots.run.draw();
  shots.shoot("inventory");
  for (int tab = 0; tab < 10; ++tab) shots.run.pad(7);  // on to the search tab
  shots.run.draw();
  shots.shoot("search");
  shots.type("glass");
  shots.shoot("typed", {"glass"});
}

INSTANTIATE_TEST_SUITE_P(Windows, InWorld, ::testing::Values(medium, large), window_name);
INSTANTIATE_TEST_SUITE_P(Windows, Inventory, ::testing::Values(small, medium, large), window_name);

}  // namespace
}  // namespace kv_pictures

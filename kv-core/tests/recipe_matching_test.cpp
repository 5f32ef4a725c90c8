/*
 * Checks how recipes are matched against a row of inventory slots. Slots first become a stock
 * through stock_of, and tally merges that stock by item. A Recipes book then turns the stock into
 * plans for a grid of a given side. Each plan records the cells it fills, the stacks it uses and
 * the leftovers it makes. The last test compares assign with a brute-force search over random
 * stocks.
 */
#include "kv_core/recipes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

using kv_core::recipes::assign;
using kv_core::recipes::Ingredient;
using kv_core::recipes::ItemId;
using kv_core::recipes::ItemStack;
using kv_core::recipes::Plan;
using kv_core::recipes::Recipe;
using kv_core::recipes::RecipeId;
using kv_core::recipes::Recipes;
using kv_core::recipes::Shaped;
using kv_core::recipes::Shapeless;
using kv_core::recipes::stock_of;
using kv_core::recipes::tally;
using testing::ElementsAre;
using testing::IsEmpty;

// Ids start at 1 because stock_of drops item 0, as RecipeStock shows.
constexpr ItemId oak = 1, birch = 2, stick = 3, water_bucket = 4, bucket = 5, cake = 6, sugar = 7;

// The second field stays empty, so the ingredient is matched by its item list alone.
Ingredient of(std::vector<ItemId> items) { return {std::move(items), std::nullopt}; }

// Every recipe here makes one of its result, and book overwrites the id it gets.
Recipe shapeless(std::vector<Ingredient> ingredients, ItemId result = stick) {
  return {"r", "r", {result, 1, std::nullopt}, Shapeless{std::move(ingredients)}, 0};
}

// Cells run row by row, width times height of them, and nullopt leaves a cell empty.
Recipe shaped(std::vector<std::optional<Ingredient>> cells, std::uint8_t width, std::uint8_t height) {
  return {"r", "r", {stick, 1, std::nullopt}, Shaped{std::move(cells), width, height}, 0};
}

// A book of the recipes, numbered in order.
Recipes book(std::vector<Recipe> list) {
  Recipes recipes;
  // The id equals the position in the list, so plans[0].recipe == 1 below means the second recipe.
  for (std::size_t id = 0; id < list.size(); ++id) list[id].id = static_cast<RecipeId>(id);
  recipes.recipes = std::move(list);
  return recipes;
}

using Slots = std::vector<std::optional<ItemStack>>;

// A stack with its third field set is not plain, and stock_of skips it.
ItemStack stack(ItemId item, std::uint8_t count) { return {item, count, std::nullopt}; }

// The cells a plan fills, by grid number.
std::vector<std::size_t> filled(const Plan& plan) {
  std::vector<std::size_t> cells;
  for (std::size_t cell = 0; cell < plan.cells.size(); ++cell) {
    if (plan.cells[cell]) cells.push_back(cell);
  }
  return cells;
}

// A shapeless recipe of n ingredients fits a side s when n <= s * s: 1 fits side 1, 2 to 4 need
// side 2, and 5 to 9 need side 3.
TEST(RecipeFits, TakesRowsThenColumns) {
  struct Case {
    std::size_t ingredients;
    std::array<bool, 3> on_side;  // 1, 2, 3
  };
  for (const Case& c : {Case{1, {true, true, true}}, Case{2, {false, true, true}}, Case{4, {false, true, true}},
                        Case{5, {false, false, true}}, Case{9, {false, false, true}}}) {
    const Recipe recipe = shapeless(std::vector<Ingredient>(c.ingredients, of({oak})));
    for (unsigned side = 1; side <= 3; ++side) {
      EXPECT_EQ(recipe.fits(side), c.on_side[side - 1]) << c.ingredients << " on " << side;
    }
    EXPECT_TRUE(recipe.fits(5));
    EXPECT_FALSE(recipe.fits(0));
  }
  // A shaped recipe fits only if both its width and height fit, so a three-wide row needs side 3.
  const Recipe wide = shaped({of({oak}), of({oak}), of({oak})}, 3, 1);
  EXPECT_FALSE(wide.fits(2));
  EXPECT_TRUE(wide.fits(3));
}

// On side 2, four ingredients fill 0, 1, 3 and 4, two per row in rows of three. On side 3 they
// fill 0 to 3. Side 7 places them as side 3 does.
TEST(RecipePlan, NumbersCellsRowByRowInThrees) {
  const Slots slots = {stack(oak, 64)};
  struct Case {
    Recipe recipe;
    unsigned side;
    std::vector<std::size_t> cells;
  };
  // The 2 by 2 shape with an empty second cell puts its cells 0, 2 and 3 at 0, 3 and 4 on either
  // side.
  const std::vector<Case> cases = {
      {shapeless(std::vector<Ingredient>(4, of({oak}))), 2, {0, 1, 3, 4}},
      {shapeless(std::vector<Ingredient>(4, of({oak}))), 3, {0, 1, 2, 3}},
      {shapeless(std::vector<Ingredient>(4, of({oak}))), 7, {0, 1, 2, 3}},
      {shaped({of({oak}), std::nullopt, of({oak}), of({oak})}, 2, 2), 2, {0, 3, 4}},
      {shaped({of({oak}), std::nullopt, of({oak}), of({oak})}, 2, 2), 3, {0, 3, 4}},
  };
  for (const Case& c : cases) {
    const std::vector<Plan> plans = book({c.recipe}).craftable(slots, c.side);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(filled(plans[0]), c.cells) << "side " << c.side;
  }
  // Side 0 fits nothing, so no plan comes back.
  EXPECT_THAT(book({shapeless({of({oak})})}).craftable(slots, 0), IsEmpty());
}

// The only complete matching gives birch to the oak-or-birch ingredient and oak to the oak-only
// one.
TEST(RecipePlan, MovesAnEarlierIngredientToMakeRoom) {
  const Recipes recipes = book({shapeless({of({oak, birch}), of({oak})})});
  const std::vector<Plan> plans = recipes.craftable(Slots{stack(birch, 1), stack(oak, 1)}, 2);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].cells[0], birch);
  EXPECT_EQ(plans[0].cells[1], oak);
  EXPECT_THAT(plans[0].uses, ElementsAre(stack(birch, 1), stack(oak, 1)));
}

TEST(RecipePlan, SharesOutTwoKindsOfPlanks) {
  // Four ingredients that each accept oak or birch, with two of each in stock, so both kinds must
  // be used.
  const Recipes recipes = book({shapeless(std::vector<Ingredient>(4, of({oak, birch})), cake)});
  const std::vector<Plan> plans = recipes.craftable(Slots{stack(birch, 2), std::nullopt, stack(oak, 2)}, 2);
  ASSERT_EQ(plans.size(), 1u);
  const Plan& plan = plans[0];
  EXPECT_EQ(plan.result, stack(cake, 1));
  // Oak is listed first in the uses although the birch stack sits in an earlier slot.
  EXPECT_THAT(plan.uses, ElementsAre(stack(oak, 2), stack(birch, 2)));
  EXPECT_EQ(plan.cells[0], oak);
  EXPECT_EQ(plan.cells[4], birch);
  EXPECT_THAT(plan.leftovers, IsEmpty());
}

TEST(RecipeStock, CountsOnlyPlainStacks) {
  // Only the oak and stick stacks are kept: the empty slot, the birch with a third field, item 0
  // and the zero-count sugar are all dropped.
  const Slots slots = {stack(oak, 3),
                       std::nullopt,
                       ItemStack{birch, 5, "weave:abc"},
                       stack(0, 9),
                       stack(sugar, 0),
                       stack(stick, 3),
                       stack(oak, 1)};
  // stock_of keeps one entry per slot, so the two oak stacks stay apart until tally merges them in
  // order of first sight.
  EXPECT_THAT(stock_of(slots), ElementsAre(std::pair{oak, 3u}, std::pair{stick, 3u}, std::pair{oak, 1u}));
  EXPECT_THAT(tally(stock_of(slots)), ElementsAre(std::pair{oak, 4u}, std::pair{stick, 3u}));

  // Recipe 0 needs birch, which is not plain here. Recipe 2 has an ingredient that accepts
  // nothing. Recipe 3 needs five oaks where only four exist, so only recipe 1 can be made.
  const Recipes recipes = book({shapeless({of({birch})}), shapeless(std::vector<Ingredient>(4, of({oak}))),
                                shapeless({of({oak}), of({})}), shapeless(std::vector<Ingredient>(5, of({oak})))});
  const std::vector<Plan> plans = recipes.craftable(slots, 3);
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].recipe, 1);
}

TEST(RecipeStock, UsedUpItemsLeaveTheirRemainders) {
  Recipes recipes = book({shapeless({of({water_bucket}), of({sugar}), of({water_bucket}), of({water_bucket})}, cake)});
  // Each water_bucket that is used up leaves a bucket behind.
  recipes.remainders = {{water_bucket, bucket}};
  const std::vector<Plan> plans = recipes.craftable(Slots{stack(water_bucket, 1), stack(sugar, 1),
                                                          stack(water_bucket, 1), stack(water_bucket, 1)},
                                                    2);
  ASSERT_EQ(plans.size(), 1u);
  // Uses are merged by item in order of first sight, so the three buckets give one entry of 3, and
  // one stack of 3 buckets is left over.
  EXPECT_THAT(plans[0].uses, ElementsAre(stack(water_bucket, 3), stack(sugar, 1)));
  EXPECT_THAT(plans[0].leftovers, ElementsAre(stack(bucket, 3)));
}

// Whether the ingredients can be served from the stock at all, trying every
// entry for every ingredient.
bool servable(const std::vector<const Ingredient*>& ingredients, std::vector<std::uint32_t>& room, std::size_t j,
              const kv_core::recipes::Stock& stock) {
  // Every ingredient has an entry, including when there are no ingredients at all.
  if (j == ingredients.size()) return true;
  for (std::size_t i = 0; i < stock.size(); ++i) {
    if (room[i] == 0 || !ingredients[j]->accepts(stock[i].first)) continue;
    // Take one unit from entry i for ingredient j, then put it back after the recursive try, so
    // the caller's room is unchanged on return.
    --room[i];
    const bool served = servable(ingredients, room, j + 1, stock);
    ++room[i];
    if (served) return true;
  }
  return false;
}

TEST(RecipeAssign, FindsAMatchingWheneverOneExists) {
  // The fixed seed makes every round the same on each run.
  std::mt19937 random(36);
  int found = 0;
  for (int round = 0; round < 3000; ++round) {
    // Up to 6 entries with 1 to 3 units each, and up to 6 ingredients. Each ingredient accepts
    // each item with chance one in three, which keeps the brute force small.
    const std::size_t entries = random() % 7, count = random() % 7;
    kv_core::recipes::Stock stock;
    for (std::size_t i = 0; i < entries; ++i) stock.emplace_back(static_cast<ItemId>(i + 1), 1 + random() % 3);
    std::vector<Ingredient> list(count);
    for (Ingredient& ingredient : list) {
      for (std::size_t i = 0; i < entries; ++i) {
        if (random() % 3 == 0) ingredient.items.push_back(static_cast<ItemId>(i + 1));
      }
    }
    std::vector<const Ingredient*> ingredients;
    for (const Ingredient& ingredient : list) ingredients.push_back(&ingredient);

    std::vector<std::uint32_t> room;
    for (const auto& entry : stock) room.push_back(entry.second);
    // assign gives, for each ingredient, the index of the stock entry that serves it.
    const std::optional<std::vector<std::size_t>> served = assign(ingredients, stock);
    ASSERT_EQ(served.has_value(), servable(ingredients, room, 0, stock)) << "round " << round;
    if (!served) continue;
    ++found;
    ASSERT_EQ(served->size(), count);
    // No entry may serve more ingredients than its count.
    std::vector<std::uint32_t> used(entries);
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t i = (*served)[j];
      ASSERT_LT(i, entries);
      EXPECT_TRUE(list[j].accepts(stock[i].first));
      EXPECT_LE(++used[i], stock[i].second);
    }
  }
  // Both answers came up often.
  EXPECT_GT(found, 300);
  EXPECT_LT(found, 2700);
}

}  // namespace

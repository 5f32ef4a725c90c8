/*
 * A fixed table of goals, each with a key, a title, a text, an icon item, the key of the goal it
 * follows and a number. A goal's position in the table is the index that the survival record's
 * goals list and the goal toast store. parents_come_first walks the table at compile time, and the
 * static_assert after it stops the build when a goal names a parent not listed before it or when
 * the first goal names any parent.
 */
#pragma once

// The goals a player makes, in the order of their indexes. The display
// toasts each one made with its title and icon.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace kv_ui::hud {

// One row of the table; parent fields name other rows by their key, matched by exact string
// equality.
struct Goal {
  std::string_view key;
  std::string_view title;
  std::string_view text;
  std::string_view icon;    // an item name
  std::string_view parent;  // the key of the goal it follows; empty for the first
  std::uint16_t number = 0;
};

// Reordering rows changes which goal every stored index means. With fewer than 37 initializers the
// remaining rows are default, with an empty key and parent, and the check below fails on the first
// of them, since no earlier row has an empty key.
inline constexpr std::array<Goal, 37> goals{{
    {"timber", "Timber!", "Pick up a log.", "oak_log", "", 2},
    {"workbench", "A Place to Make", "Make a workbench.", "workbench", "timber", 3},
    {"pickaxe", "Chip Chip", "Get a pickaxe.", "wooden_pickaxe", "workbench", 3},
    {"furnace", "Warm Bricks", "Make a furnace.", "furnace", "pickaxe", 4},
    {"iron", "Heavy Pockets", "Get an iron ingot.", "iron_ingot", "furnace", 6},
    {"armour", "Dressed for It", "Put on a piece of armour.", "iron_chestplate", "iron", 8},
    {"starstone", "Piece of the Sky", "Dig up starstone.", "starstone_ore", "iron", 20},
    {"charm", "A Little Charm", "Charm something at an enchanting table.", "enchanting_table", "iron", 10},
    {"seasoned", "Seasoned", "Reach level 15.", "book", "charm", 15},
    {"sword", "En Garde", "Get a sword.", "wooden_sword", "workbench", 3},
    {"first_night", "Still Here", "Last from dusk to dawn.", "lantern", "sword", 8},
    {"shoo", "Shoo!", "See off a night creature.", "ink_sac", "sword", 8},
    {"moonlit", "Moon Catcher", "See off a moonlit creature.", "moon_shard", "shoo", 15},
    {"storm_call", "Storm Warning", "Call the Thunderhead.", "storm_lantern", "moonlit", 15},
    {"clear_skies", "Clear Skies", "Defeat the Thunderhead.", "stormheart", "storm_call", 60},
    {"bed", "Sweet Dreams", "Lie down in a bed.", "red_bed", "timber", 4},
    {"elsewhere", "Somewhere Else", "Step into another place.", "dream_key", "bed", 10},
    {"cooking", "Home Cooking", "Cook something to eat.", "bread", "furnace", 5},
    {"archer", "Pointed Remarks", "Land an arrow on a creature.", "bow", "sword", 6},
    {"week", "Part of the Furniture", "Last seven nights in a row.", "clock", "first_night", 30},
    {"wall_run", "Up the Wall", "Run along a wall without touching the ground.", "iron_boots", "workbench", 8},
    {"roll", "Tuck and Roll", "Roll out of a fall.", "quilted_boots", "wall_run", 8},
    {"charge", "Full Swing", "Land a fully charged blow.", "iron_sword", "archer", 8},
    {"spell", "Say the Words", "Cast a spell from a tome.", "spell_tome", "seasoned", 12},
    {"hell", "Down Below", "Step through a Hell portal.", "flint_and_steel", "elsewhere", 25},
    {"void", "The Edge of Everything", "Step through a Void gate.", "void_pearl", "hell", 40},
    {"farlands", "Where the Ground Ends", "Reach the Farlands.", "compass", "void", 100},
    {"tame_horse", "Gentle Hands", "Tame a horse.", "lead", "bed", 8},
    {"saddle_up", "Saddle Up", "Ride a saddled horse.", "saddle", "tame_horse", 8},
    {"good_dog", "Good Dog", "Teach a pet a trick.", "pet_whistle", "bed", 8},
    {"best_friend", "Best Friend", "Bring a pet to five hearts.", "pet_collar", "good_dog", 20},
    {"take_flight", "Take Flight", "Glide on glider wings.", "glider_wings", "wall_run", 10},
    {"reel_in", "Reel In", "Get pulled along by the grapple gun.", "grapple_gun", "wall_run", 8},
    {"straight_shot", "Straight Shot", "Hit a creature or a player with a gun.", "gun_pistol", "archer", 6},
    {"new_arrivals", "New Arrivals", "Breed two animals.", "wheat", "timber", 6},
    {"stranger_places", "Stranger Places", "Step into a map.", "ticket_book", "elsewhere", 10},
    {"giant_slayer", "Giant Slayer", "Defeat the great foe of a map.", "thunder_crown", "stranger_places", 50},
}};

// Every goal follows one listed before it, so the goals form a tree from the first.
constexpr bool parents_come_first() {
  // Starts at 1 because the first row has nothing before it to follow; its parent is checked after
  // the loop.
  for (std::size_t i = 1; i < goals.size(); ++i) {
    // Only rows before i are searched, so a goal naming a later goal, or itself, fails.
    const auto* end = goals.begin() + i;
    // Example: sword at index 9 names workbench, found at index 1, so the loop goes on.
    if (std::find_if(goals.begin(), end, [&](const Goal& g) { return g.key == goals[i].parent; }) == end) return false;
  }
  // The first row must also name no parent, which makes it the single root of the tree.
  return goals[0].parent.empty();
}
// Evaluated while compiling, so a table that breaks the rule never builds.
static_assert(parents_come_first());

}  // namespace kv_ui::hud

#pragma once

// The registry of the scene's tests: the meshing blocks and what else a
// world frame draws. Later needs add their rows here.
//
//   auto registry = kv_test::scene_registry();
//   const auto helmet = registry->item_id("helmet");

#include "kv_core/registry.hpp"

#include <memory>

namespace kv_test {

// Beside mesh_registry()'s blocks: fire, a furnace that can be lit, piston and
// piston_head, sign, cherry_leaves (petals fall from them), ladder and banner
// (woven cloth hanging from a stone rod), fern (a grass-tinted plant). Items:
// every block's, "stick" (a flat picture), "pickaxe" (a tool), "bow",
// "crossbow", "helmet" (worn on the head, with a garment), "parachute" (worn on
// the chest, a canopy garment 44..48 pixels up), "gun_pistol" (a gun) and "grapple_gun". Creatures: "player" (a
// biped of head, body, arm_left, arm_right, leg_left, leg_right), "sheep" (a "body" under its
// "wool"), "horse" (with a "muzzle" on its head) and "zombie" (a hostile biped
// of head, body and two legs, 32 units tall), "wolf" (grey "body" and "head",
// a red "collar", a clear "ghost" part, dark legs, and a pale "snowy" variant),
// "hermit_crab" (a low body with its head in front). Also a "tnt" block,
// the items "thimble", "arrow", "firework" and "painting_fox", and the
// textures "block/oak_planks", "block/birch_planks", "block/iron_block",
// "block/brown_wool" and "block/h_painting_fox".
std::shared_ptr<const kv_core::registry::Registry> scene_registry();

}  // namespace kv_test

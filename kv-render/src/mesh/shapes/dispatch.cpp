/*
 * Chooses an emitter by the block's shape kind, runs it, then passes over only the quads it added
 * to settle their light face, cull face and tint. face_pass runs first because tint_pass reads the
 * light face that face_pass rewrites. The file also decides which blocks are rebuilt at each
 * placement, and holds the horizontal turn and the slab emitter.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/weave.hpp"

#include <cmath>

namespace kv_render::mesh::shapes {

using kv_core::block::Prop;
using kv_core::block::ShapeKind;

namespace {

using Emitter = void (*)(const ShapeContext&, std::vector<quad::Quad>&);

void nothing(const ShapeContext&, std::vector<quad::Quad>&) {}

Emitter emitter_of(const kv_core::block::Block& block) {
  switch (block.shape.kind) {
    case ShapeKind::none:
    case ShapeKind::fluid:  // meshed apart from the shapes
      return nothing;
    case ShapeKind::cube:
    case ShapeKind::pillar:
      return cubes::cube;
    case ShapeKind::slab:
      return slab;
    case ShapeKind::stairs:
      return cubes::stairs;
    case ShapeKind::fence:
      return joined::fence;
    case ShapeKind::fence_gate:
      return joined::fence_gate;
    case ShapeKind::wall:
      return joined::wall;
    case ShapeKind::pane:
      return joined::pane;
    case ShapeKind::piston:
      return cubes::piston;
    case ShapeKind::piston_head:
      return cubes::piston_head;
    case ShapeKind::hopper:
      return cubes::hopper;
    case ShapeKind::carpet:
      // Woven carpets go to the woven emitter; plain carpets become low boxes.
      return kv_core::weave::is_woven(block) ? woven::carpet : cubes::default_box;
    case ShapeKind::door:
      return furniture::door;
    case ShapeKind::trapdoor:
      return furniture::trapdoor;
    case ShapeKind::cross:
      return plants::cross;
    case ShapeKind::crop:
      return plants::crop;
    case ShapeKind::flat:
      return plants::flat;
    case ShapeKind::torch:
      return lamps::torch;
    case ShapeKind::lantern:
      return lamps::lantern;
    case ShapeKind::button:
      return redstone::button;
    case ShapeKind::lever:
      return redstone::lever;
    case ShapeKind::rail:
      return redstone::rail;
    case ShapeKind::ladder:
    case ShapeKind::vine:
      return plants::ladder;
    case ShapeKind::chain:
      return lamps::chain;
    case ShapeKind::flower_pot:
      return plants::flower_pot;
    case ShapeKind::cake:
      return furniture::cake;
    case ShapeKind::bed:
      return furniture::bed;
    case ShapeKind::sign:
      return furniture::sign;
    case ShapeKind::woven:
      return woven::woven;
    case ShapeKind::candle:
      return lamps::candle;
    case ShapeKind::portal:
      return lamps::portal;
    case ShapeKind::wire:
      return redstone::wire;
    case ShapeKind::repeater:
      return redstone::repeater;
    case ShapeKind::comparator:
      return redstone::comparator;
    case ShapeKind::model:
      return furniture::model;
    default:  // tilled, layer, pressure plate, daylight sensor and unknown codes
      return cubes::default_box;
  }
}

// Within 0.001 of a block unit.
bool near(float a, float b) { return std::abs(a - b) <= 0.001f; }

}  // namespace

void shape_quads(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const std::size_t first = quads.size();
  emitter_of(context.block)(context, quads);
  // Only quads from first onward are passed, so quads already in the vector keep their faces and
  // tints.
  const std::span<quad::Quad> added = std::span(quads).subspan(first);
  face_pass(added);
  tint_pass(added, context.block);
}

bool rebuilt(const kv_core::block::Block& block) {
  switch (block.shape.kind) {
    case ShapeKind::stairs:
    case ShapeKind::fence:
    case ShapeKind::fence_gate:
    case ShapeKind::wall:
    case ShapeKind::pane:
    case ShapeKind::cross:
    case ShapeKind::flat:
    case ShapeKind::lantern:
    case ShapeKind::flower_pot:
    case ShapeKind::woven:
    case ShapeKind::wire:
      return true;
    default:
      // Other shapes are rebuilt only when they join neighbours or are woven.
      return block.join.has_value() || kv_core::weave::is_woven(block);
  }
}

void face_pass(std::span<quad::Quad> quads) {
  for (quad::Quad& quad : quads) {
    const glm::vec3 n = quad::normal(quad.corners);
    // This replaces any light face the emitter set with the one from the normal; a zero normal
    // yields face 4 and is never culled.
    quad.light_face = quad::face_of(n);
    // Faces 4 and 5 lie across x, 0 and 1 across y, and 2 and 3 across z. The odd face of each
    // pair sits at 1 and the even one at 0.
    const int axis = quad.light_face >= 4 ? 0 : quad.light_face <= 1 ? 1 : 2;
    const float plane = quad.light_face & 1 ? 1.0f : 0.0f;
    // Lying on a cell face needs a normal within 0.999 of the axis and every corner within 0.001
    // of that plane.
    bool on_face = std::abs(n[axis]) > 0.999f;
    bool inside = true;
    for (const glm::vec3& corner : quad.corners) {
      on_face = on_face && near(corner[axis], plane);
      for (int i = 0; i < 3; ++i) inside = inside && corner[i] >= -0.001f && corner[i] <= 1.001f;
    }
    const bool one_sided = !(quad.flags & quad::flag::double_sided);
    // A hopper rim at y 1.0 facing up culls against face 1. The basin floor at 11/16 and a piston
    // arm dipping to -0.25 are never culled.
    quad.cull_face = inside && on_face && one_sided ? quad.light_face : quad::never_culled;
  }
}

void tint_pass(std::span<quad::Quad> quads, const kv_core::block::Block& block) {
  if (block.tint == kv_core::block::Tint::none) return;
  const auto tint = static_cast<std::uint8_t>(block.tint);
  const bool overlay = block.overlay_texture != 0;
  for (quad::Quad& quad : quads) {
    // Quads the emitter already tinted keep their tint.
    if (quad.tint != 0) continue;
    // With an overlay, the base's sides stay untinted while the top and the overlay quads take the
    // tint.
    if (!overlay || quad.light_face == 1 || (quad.flags & quad::flag::overlay)) quad.tint = tint;
  }
}

void turn_by_facing(std::span<quad::Quad> quads, const kv_core::block::Block& block, kv_core::block::StateId state) {
  // Facing 2 gives 0 turns, 0 gives 2, 1 gives 3 and 3 gives 1.
  if (block.has_prop(Prop::facing)) turn(quads, (block.get(state, Prop::facing) & 3) ^ 2);
}

void slab(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const auto& block = context.block;
  float y0 = 0;
  float y1 = 16;
  // Variant 1 fills the whole cell; otherwise half 1 is the upper 8 pixels and any other half is
  // the lower 8.
  if (block.get(context.state, Prop::variant) != 1) {
    const bool upper = block.get(context.state, Prop::half) == 1;
    y0 = upper ? 8 : 0;
    y1 = upper ? 16 : 8;
  }
  box(quads, {{0, y0, 0}, {16, y1, 16}}, block_textures(block));
}

}  // namespace kv_render::mesh::shapes

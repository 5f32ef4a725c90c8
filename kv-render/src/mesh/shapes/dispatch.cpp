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
      return kv_core::weave::is_woven(block) ? nothing : cubes::default_box;
    // Plants, furniture, lamps, redstone parts and block models draw nothing
    // yet.
    case ShapeKind::door:
    case ShapeKind::trapdoor:
    case ShapeKind::cross:
    case ShapeKind::crop:
    case ShapeKind::flat:
    case ShapeKind::torch:
    case ShapeKind::lantern:
    case ShapeKind::button:
    case ShapeKind::lever:
    case ShapeKind::rail:
    case ShapeKind::ladder:
    case ShapeKind::vine:
    case ShapeKind::chain:
    case ShapeKind::flower_pot:
    case ShapeKind::cake:
    case ShapeKind::bed:
    case ShapeKind::sign:
    case ShapeKind::woven:
    case ShapeKind::candle:
    case ShapeKind::portal:
    case ShapeKind::wire:
    case ShapeKind::repeater:
    case ShapeKind::comparator:
    case ShapeKind::model:
      return nothing;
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
      return block.join.has_value() || kv_core::weave::is_woven(block);
  }
}

void face_pass(std::span<quad::Quad> quads) {
  for (quad::Quad& quad : quads) {
    const glm::vec3 n = quad::normal(quad.corners);
    quad.light_face = quad::face_of(n);
    const int axis = quad.light_face >= 4 ? 0 : quad.light_face <= 1 ? 1 : 2;
    const float plane = quad.light_face & 1 ? 1.0f : 0.0f;
    bool on_face = std::abs(n[axis]) > 0.999f;
    bool inside = true;
    for (const glm::vec3& corner : quad.corners) {
      on_face = on_face && near(corner[axis], plane);
      for (int i = 0; i < 3; ++i) inside = inside && corner[i] >= -0.001f && corner[i] <= 1.001f;
    }
    const bool one_sided = !(quad.flags & quad::flag::double_sided);
    quad.cull_face = inside && on_face && one_sided ? quad.light_face : quad::never_culled;
  }
}

void tint_pass(std::span<quad::Quad> quads, const kv_core::block::Block& block) {
  if (block.tint == kv_core::block::Tint::none) return;
  const auto tint = static_cast<std::uint8_t>(block.tint);
  const bool overlay = block.overlay_texture != 0;
  for (quad::Quad& quad : quads) {
    if (quad.tint != 0) continue;
    if (!overlay || quad.light_face == 1 || (quad.flags & quad::flag::overlay)) quad.tint = tint;
  }
}

void slab(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const auto& block = context.block;
  float y0 = 0;
  float y1 = 16;
  if (block.get(context.state, Prop::variant) != 1) {
    const bool upper = block.get(context.state, Prop::half) == 1;
    y0 = upper ? 8 : 0;
    y1 = upper ? 16 : 8;
  }
  box(quads, {{0, y0, 0}, {16, y1, 16}}, block_textures(block));
}

}  // namespace kv_render::mesh::shapes

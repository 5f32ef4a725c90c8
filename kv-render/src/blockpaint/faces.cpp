/*
 * Gives the block overlays their face-local geometry. Faces 0..5 are the low and high y, z and x
 * sides. Helpers map points and boxes to (u, v) in sixteenths, find a box's plane on a face, and
 * read the overlay-ready state and the combined light of a face.
 */
#include "faces.hpp"

#include "kv_render/paint/painter.hpp"

#include <algorithm>

namespace kv_render::blockpaint::faces {

// For side faces, v grows downward. Any face above 5 uses the mapping of face 5.
glm::vec2 local(std::uint8_t face, glm::vec3 p) {
  switch (face) {
    case 0: return {p.x, 1 - p.z};
    case 1: return {p.x, p.z};
    case 2: return {1 - p.x, 1 - p.y};
    case 3: return {p.x, 1 - p.y};
    case 4: return {p.z, 1 - p.y};
    default: return {1 - p.z, 1 - p.y};
  }
}

float plane(const kv_core::shapes::ShapeBox& box, std::uint8_t face) {
  // Odd faces take the box's max corner, even faces its min corner.
  const glm::vec3& side = face % 2 == 1 ? box.max : box.min;
  return face < 2 ? side.y : face < 4 ? side.z : side.x;
}

Patch rectangle(float u0, float v0, float u1, float v1) {
  return {glm::vec2(u0, v0), glm::vec2(u1, v0), glm::vec2(u1, v1), glm::vec2(u0, v1)};
}

Patch rectangle(const kv_core::shapes::ShapeBox& box, std::uint8_t face) {
  // The flips in local can swap low and high, and min/max puts them back in order. For example, on
  // face 2 a box spanning x 0..0.5 maps to u 1 and 0.5, which becomes u 8..16.
  const glm::vec2 a = local(face, box.min) * 16.0f, b = local(face, box.max) * 16.0f;
  return rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

std::optional<kv_core::block::StateId> solid_state(const kv_core::world::World& world, BlockPos pos) {
  if (!world.loaded(pos) || pos.y < 0 || pos.y > 255) return std::nullopt;
  const kv_core::block::StateId state = world.block_at(pos);
  if (state == 0) return std::nullopt;
  return state;
}

kv_core::world::Light face_light(const paint::Painter& painter, BlockPos pos, std::uint8_t face) {
  const auto centre = [](BlockPos cell) { return glm::dvec3(cell) + 0.5; };
  const kv_core::world::Light own = painter.light(centre(pos));
  const kv_core::world::Light next =
      painter.light(centre(kv_core::math::neighbour(pos, kv_core::math::Face::from_index(face))));
  // Each channel takes its own maximum. For example, own (15, 0) and neighbour (3, 12) give (15,
  // 12).
  return {std::max(own.sky, next.sky), std::max(own.block, next.block)};
}

}  // namespace kv_render::blockpaint::faces

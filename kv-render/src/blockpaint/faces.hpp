#pragma once

// The face-local geometry and world reads the block overlays share.

#include "kv_core/math.hpp"
#include "kv_core/shapes.hpp"
#include "kv_core/world.hpp"
#include "kv_render/blockpaint.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::blockpaint::faces {

// The face-local (u, v) of a point of the block, in blocks (face 0..5).
glm::vec2 local(std::uint8_t face, glm::vec3 point);

// The coordinate of the box's plane on that face: its minimum y, maximum y,
// minimum z, maximum z, minimum x, maximum x for faces 0 to 5.
float plane(const kv_core::shapes::ShapeBox& box, std::uint8_t face);

// +1 for the faces looking toward growing coordinates (up, south, east), else -1.
inline float outward(std::uint8_t face) { return face % 2 == 1 ? 1.0f : -1.0f; }

// The face-local rectangle the box covers on that face, in sixteenths, as a
// patch: (low u, low v), (high u, low v), (high u, high v), (low u, high v).
Patch rectangle(const kv_core::shapes::ShapeBox& box, std::uint8_t face);

// The patch of the rectangle from (u0, v0) to (u1, v1), in sixteenths.
Patch rectangle(float u0, float v0, float u1, float v1);

// The state at `pos` when the block can carry overlays: its chunk loaded,
// y within 0..255 and the state not air; else none.
std::optional<kv_core::block::StateId> solid_state(const kv_core::world::World& world, BlockPos pos);

// The larger of the block's own light and its neighbour's across `face`,
// sky and block light each on its own.
kv_core::world::Light face_light(const paint::Painter& painter, BlockPos pos, std::uint8_t face);

}  // namespace kv_render::blockpaint::faces

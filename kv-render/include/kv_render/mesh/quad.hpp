#pragma once

// One face to draw, as every shape emitter produces it: four corners in block
// units relative to the block's minimum corner, their texture coordinates
// (0..1 across the texture) and how the mesher is to cull, tint and light it.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace kv_render::mesh::quad {

namespace flag {
inline constexpr std::uint8_t flat = 1;          // light from one cell, no ambient occlusion
inline constexpr std::uint8_t glow = 2;          // full block light, no shade; the vertices glow
inline constexpr std::uint8_t no_shade = 4;      // no directional shade
inline constexpr std::uint8_t double_sided = 8;  // also drawn reversed
inline constexpr std::uint8_t overlay = 16;      // cutout list; snow-coloured under snow
}  // namespace flag

inline constexpr std::uint8_t never_culled = 255;

// Faces: 0 down, 1 up, 2 north, 3 south, 4 west, 5 east.
struct Quad {
  std::array<glm::vec2, 4> uv{};
  std::array<glm::vec3, 4> corners{};
  std::uint16_t layer = 0;  // of the block texture pages
  std::array<std::uint8_t, 3> color{255, 255, 255};
  std::uint8_t flags = 0;
  std::uint8_t cull_face = never_culled;  // the face whose neighbour may hide it
  std::uint8_t light_face = 0;            // the face it is lit from
  std::uint8_t tint = 0;                  // 0 none, 1 grass, 2 foliage, 3 water

  // A plain quad lit from the face its corners turn towards.
  static Quad make(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uv, std::uint16_t layer);
};

// The unit normal (c3 - c0) × (c1 - c0); zero when that has no length or is
// not finite.
glm::vec3 normal(const std::array<glm::vec3, 4>& corners);
// The face a normal turns towards: its largest component, x before y before z
// on ties.
std::uint8_t face_of(glm::vec3 normal);

}  // namespace kv_render::mesh::quad

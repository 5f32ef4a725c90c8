#pragma once

// One face of an item model, and the box around a model's faces.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace kv_render::items {

struct ItemQuad {
  std::array<glm::vec2, 4> uv{};       // of corners 0 to 3
  std::array<glm::vec3, 4> corners{};  // block units, the model centred on the origin
  glm::vec3 normal{0};                 // unit; zero for a degenerate face
  std::uint16_t layer = 0;             // the texture id, as the block texture array's layer
  std::array<std::uint8_t, 3> colour{255, 255, 255};  // multiplied into the texture
  std::uint8_t unshaded = 0;                          // bit 0: no directional shade
};

// An axis-aligned box in the model's units.
struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};  // the default is empty: any corner widens it

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// `start` widened to every corner of every quad; `start` itself for no quads.
Bounds quad_bounds(std::span<const ItemQuad> quads, Bounds start = {});

}  // namespace kv_render::items

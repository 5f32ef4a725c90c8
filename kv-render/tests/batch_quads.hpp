#pragma once

// A dynamic batch read back quad by quad, its vertex bytes unpacked, for
// tests of what scene code put into it:
//
//   for (const BatchQuad& quad : batch_quads(renderer.things)) EXPECT_EQ(quad.sky, 15);

#include "kv_core/color.hpp"
#include "kv_render/dynamic.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace kv_render_test {

struct BatchQuad {
  kv_render::dynamic::Material material;  // of the run holding the quad
  std::array<glm::vec3, 4> corners{};     // relative to the camera
  std::array<glm::vec2, 4> uv{};
  std::array<kv_core::Color, 4> colors{};
  // The first corner's light and texture.
  std::uint8_t sky = 0;  // light levels 0..15
  std::uint8_t block = 0;
  std::uint8_t flags = 0;
  kv_render::dynamic::TextureKind texture = kv_render::dynamic::TextureKind::plain;
  std::uint16_t layer = 0;

  glm::vec3 centre() const { return (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0f; }
};

// Every quad of the batch in order. A vertex count that is no multiple of
// four, or runs that do not cover the quads, fail the test.
std::vector<BatchQuad> batch_quads(const kv_render::dynamic::Batch& batch);
// The same with the corners back in the world, seen from a camera at `camera`.
std::vector<BatchQuad> world_quads(const kv_render::dynamic::Batch& batch, const glm::dvec3& camera);

}  // namespace kv_render_test

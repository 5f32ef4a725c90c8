#pragma once

// Dynamic batches: the per-frame quad lists of everything that moves or
// changes (creatures, items, particles, sky bodies, overlays, the hand),
// filled during a frame, uploaded, drawn with the "dynamic" shader module and
// emptied for the next. Quads are grouped into runs of one Material; each run
// is one pipeline switch and one indexed draw.
//
//   batch.textured({1, 0, 0}, corners, {0, 0, 1, 1}, {.texture = {TextureKind::sheet}, .color = white});

#include "kv_core/color.hpp"
#include "kv_gpu/command.hpp"
#include "kv_render/buffers.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv_render::pipelines {
class Pipelines;
}

namespace kv_render::dynamic {

// Light byte 2 of a vertex.
inline constexpr std::uint8_t FLAG_HURT = 1;
inline constexpr std::uint8_t FLAG_FLASH = 2;
inline constexpr std::uint8_t FLAG_NO_FOG = 4;
inline constexpr std::uint8_t FLAG_FULL_BRIGHT = 8;

// The vertex of every dynamic batch and of the interface batch; the shaders
// read it at locations 0 to 4 in field order.
struct DynamicVertex {
  std::array<float, 3> pos{};  // relative to the camera (GUI pixels and depth in the interface)
  std::array<float, 2> uv{};
  kv_core::Color color;
  std::array<std::uint8_t, 4> light{};  // sky × 16, block × 16, flags, 0
  std::uint32_t tex = 0;                // texture kind << 16 | array layer
};
static_assert(sizeof(DynamicVertex) == 32);
static_assert(offsetof(DynamicVertex, uv) == 12 && offsetof(DynamicVertex, color) == 20 &&
              offsetof(DynamicVertex, light) == 24 && offsetof(DynamicVertex, tex) == 28);

enum class TextureKind : std::uint16_t { block_layer = 0, sheet = 1, skins = 2, rain = 3, snow = 4, plain = 5 };

struct TextureSource {
  TextureKind kind = TextureKind::plain;
  std::uint16_t layer = 0;  // of the block texture pages

  // The vertex word: kind << 16 | layer, and 5 << 16 for any kind past snow.
  std::uint32_t word() const;
};

// The per-quad appearance.
struct Style {
  TextureSource texture;
  kv_core::Color color = kv_core::Color::rgba(255, 255, 255);
  std::uint8_t sky = 15;  // light levels; above 15 counts as 15
  std::uint8_t block = 0;
  std::uint8_t flags = 0;

  // (min(sky, 15) × 16, min(block, 15) × 16, flags, 0).
  std::array<std::uint8_t, 4> light() const;
};

// The key of the pipeline a quad is drawn with.
struct Material {
  std::uint8_t cull = 0;   // bit 0: cull back faces
  std::uint8_t blend = 0;  // 0 none (cut out), 1 alpha, 2 additive, 3 depth only
  std::uint8_t depth = 0;  // 0 Greater and written, 1 GreaterEqual, 2 Always, 3 Equal

  friend auto operator<=>(const Material&, const Material&) = default;
};

struct Run {
  Material material;
  std::uint32_t first = 0;  // quads, end exclusive
  std::uint32_t end = 0;

  friend bool operator==(const Run&, const Run&) = default;
};

// A texture rectangle: left, top, right, bottom.
struct UvRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

using Corners = std::array<std::array<float, 3>, 4>;

// Four points as batch corners.
Corners corners_of(const std::array<glm::vec3, 4>& points);

// A quad with corner k at corners[k] and the rectangle's (left, top),
// (right, top), (right, bottom), (left, bottom) in that order, every vertex
// with the style's colour, light and texture.
std::array<DynamicVertex, 4> textured_quad(const Corners& corners, const UvRect& rect, const Style& style);

struct Batch {
  std::vector<DynamicVertex> vertices;  // four a quad
  std::vector<Run> runs;

  // Appends the quad; it joins the last run when that has the same material
  // and ends here, else it opens a new run.
  void quad(Material material, const std::array<DynamicVertex, 4>& quad);
  // Corners top-left, top-right, bottom-right, bottom-left as seen from the
  // visible side; see textured_quad.
  void textured(Material material, const Corners& corners, const UvRect& rect, const Style& style);
  // A quad facing the camera, `right` and `up` its axes: corners
  // centre - w·right + h·up, centre + w·right + h·up, centre + w·right - h·up,
  // centre - w·right - h·up (w, h the half width and height), then as textured.
  void billboard(Material material, glm::vec3 centre, glm::vec3 right, glm::vec3 up, const UvRect& rect,
                 const Style& style, float half_width, float half_height);
  void clear();

  // Records the batch's draws into an open pass: its vertices from `buffer`,
  // each run with the dynamic pipeline of its material; a run whose pipeline
  // was not made is skipped.
  void draw(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines, const buffers::QuadIndices& quad_indices,
            const buffers::GrowBuffer& buffer) const;
};

}  // namespace kv_render::dynamic

/*
 * Builds the quads of dynamically drawn geometry and batches them by material for drawing. Helpers
 * pack a style's texture and light into vertex words, turn four points into a textured quad, and
 * Batch appends such quads to one vertex list while recording runs of consecutive quads that share
 * a material. Each run is later drawn with its material's pipeline through a shared quad index
 * buffer, so the caller must fill the vertex buffer from `vertices` before `draw` and call `clear`
 * between frames.
 */
#include "kv_render/dynamic.hpp"

#include "kv_render/pipelines.hpp"

#include <algorithm>

namespace kv_render::dynamic {

// The kind goes in the upper 16 bits and the layer in the lower ones; every kind after snow maps
// to one fixed word with a zero layer.
std::uint32_t TextureSource::word() const {
  if (kind > TextureKind::snow) return std::uint32_t{5} << 16;
  return std::uint32_t{static_cast<std::uint16_t>(kind)} << 16 | layer;
}

std::array<std::uint8_t, 4> Style::light() const {
  // Levels are clamped to 15 and scaled by 16, so 15 and anything above it give 240, and 7 gives
  // 112.
  const auto level = [](std::uint8_t value) { return static_cast<std::uint8_t>(std::min<std::uint8_t>(value, 15) * 16); };
  return {level(sky), level(block), flags, 0};
}

Corners corners_of(const std::array<glm::vec3, 4>& points) {
  Corners corners;
  for (std::size_t k = 0; k < 4; ++k) corners[k] = {points[k].x, points[k].y, points[k].z};
  return corners;
}

std::array<DynamicVertex, 4> textured_quad(const Corners& corners, const UvRect& rect, const Style& style) {
  // The UV order matches the corner order: top-left, top-right, bottom-right, bottom-left.
  const std::array<std::array<float, 2>, 4> uvs{{{rect.left, rect.top},
                                                 {rect.right, rect.top},
                                                 {rect.right, rect.bottom},
                                                 {rect.left, rect.bottom}}};
  const auto light = style.light();
  const std::uint32_t tex = style.texture.word();
  std::array<DynamicVertex, 4> quad;
  // Every vertex of the quad shares the same colour, packed light and texture word.
  for (std::size_t k = 0; k < 4; ++k) quad[k] = {corners[k], uvs[k], style.color, light, tex};
  return quad;
}

void Batch::quad(Material material, const std::array<DynamicVertex, 4>& quad) {
  // The index of the new quad, counting four vertices per quad.
  const auto q = static_cast<std::uint32_t>(vertices.size() / 4);
  vertices.insert(vertices.end(), quad.begin(), quad.end());
  // A quad joins the last run only when it has the same material and follows it directly, so
  // materials A, A, B give the runs {A, 0, 2} and {B, 2, 3}.
  if (!runs.empty() && runs.back().material == material && runs.back().end == q)
    runs.back().end = q + 1;
  else
    runs.push_back({material, q, q + 1});
}

void Batch::textured(Material material, const Corners& corners, const UvRect& rect, const Style& style) {
  quad(material, textured_quad(corners, rect, style));
}

void Batch::billboard(Material material, glm::vec3 centre, glm::vec3 right, glm::vec3 up, const UvRect& rect,
                      const Style& style, float half_width, float half_height) {
  const glm::vec3 across = right * half_width, above = up * half_height;
  // Corners go top-left, top-right, bottom-right, bottom-left, matching the UV order of
  // textured_quad.
  textured(material,
           corners_of({centre - across + above, centre + across + above, centre + across - above,
                       centre - across - above}),
           rect, style);
}

void Batch::clear() {
  vertices.clear();
  runs.clear();
}

void Batch::draw(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines,
                 const buffers::QuadIndices& quad_indices, const buffers::GrowBuffer& buffer) const {
  if (vertices.empty()) return;
  pass.set_vertex_buffer(0, buffer.buffer);
  pass.set_index_buffer(quad_indices.buffer);
  for (const Run& run : runs) {
    const kv_gpu::RenderPipeline* pipeline = pipelines.find(run.material);
    // A run whose material has no pipeline is skipped, and its quads are not drawn.
    if (!pipeline) continue;
    pass.set_pipeline(*pipeline);
    // Six indices per quad: a run of quads [first, end) starts at index first × 6.
    pass.draw_indexed((run.end - run.first) * 6, 1, run.first * 6);
  }
}

}  // namespace kv_render::dynamic

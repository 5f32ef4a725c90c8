/*
 * Unpacks a dynamic batch into one record per quad for tests. Every four vertices form a quad;
 * each quad takes the material of the run whose [first, end) range holds its index, and its light
 * and texture fields come from its first vertex alone. world_quads shifts the camera-relative
 * corners back into world space.
 */
#include "batch_quads.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {

std::vector<BatchQuad> batch_quads(const kv_render::dynamic::Batch& batch) {
  using kv_render::dynamic::DynamicVertex;
  EXPECT_EQ(batch.vertices.size() % 4, 0u) << "a quad is four vertices";
  const std::size_t count = batch.vertices.size() / 4;
  std::vector<BatchQuad> quads;
  quads.reserve(count);
  std::size_t run = 0;
  for (std::size_t index = 0; index < count; ++index) {
    while (run < batch.runs.size() && batch.runs[run].end <= index) ++run;
    // Either every run is used up, or the quad falls in a gap before the next run.
    if (run == batch.runs.size() || batch.runs[run].first > index) {
      ADD_FAILURE() << "quad " << index << " lies in no run";
      return quads;
    }
    const DynamicVertex* vertex = &batch.vertices[index * 4];
    BatchQuad quad;
    quad.material = batch.runs[run].material;
    for (int k = 0; k < 4; ++k) {
      quad.corners[k] = {vertex[k].pos[0], vertex[k].pos[1], vertex[k].pos[2]};
      quad.uv[k] = {vertex[k].uv[0], vertex[k].uv[1]};
      quad.colors[k] = vertex[k].color;
    }
    // Light bytes are scaled back to levels by dividing by 16, so a stored 240 reads as 15.
    quad.sky = static_cast<std::uint8_t>(vertex[0].light[0] / 16);
    quad.block = static_cast<std::uint8_t>(vertex[0].light[1] / 16);
    quad.flags = vertex[0].light[2];
    // The high 16 bits of tex hold the texture kind and the low 16 bits the layer.
    quad.texture = static_cast<kv_render::dynamic::TextureKind>(vertex[0].tex >> 16);
    quad.layer = static_cast<std::uint16_t>(vertex[0].tex & 0xFFFF);
    quads.push_back(quad);
  }
  // The last run must end exactly at the quad count, and with no runs there must be no quads.
  EXPECT_TRUE(batch.runs.empty() ? count == 0 : batch.runs.back().end == count) << "runs past the quads";
  return quads;
}

std::vector<BatchQuad> world_quads(const kv_render::dynamic::Batch& batch, const glm::dvec3& camera) {
  std::vector<BatchQuad> quads = batch_quads(batch);
  for (BatchQuad& quad : quads)
    for (glm::vec3& corner : quad.corners) corner += glm::vec3(camera);
  return quads;
}

}  // namespace kv_render_test

/*
 * Prepares and emits item models. fit centres and resizes a block model so it fits a slot, and
 * emit_as sends each quad through a matrix into a dynamic batch with directional shading and
 * tinting. from_boxes builds a block model from boxes, and empty_model hands out one shared empty
 * model.
 */
#include "kv_render/items/model.hpp"

#include "kv_render/mesh/quad.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::items {

// Only block models are moved: empty or NaN bounds and non-block models keep the identity.
glm::mat4 ItemModel::fit() const {
  const Bounds bounds = quad_bounds(quads);
  const glm::vec3 extent = bounds.max - bounds.min;
  const float largest = std::max({extent.x, extent.y, extent.z});
  const bool unmeasured = std::isnan(extent.x) || std::isnan(extent.y) || std::isnan(extent.z);
  // !(largest > 0) also catches a NaN largest.
  if (!(largest > 0) || unmeasured || !block) return glm::mat4(1);
  const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
  if (largest >= 0.7f && largest <= 1.15f) {
    // Near a block's size already: only pulled back over its cell, never moved up or down.
    if (std::max(std::abs(centre.x), std::abs(centre.z)) > 0.25f) return paint::translation({-centre.x, 0, -centre.z});
    return glm::mat4(1);
  }
  // Small models grow to 0.7 at most 2.2 times, large ones shrink to 1.15: a largest of 0.25
  // becomes 0.55, and a largest of 2 becomes 1.15.
  const float scale = largest < 0.7f ? std::min(0.7f / largest, 2.2f) : 1.15f / largest;
  return glm::scale(glm::mat4(1), glm::vec3(scale)) * paint::translation(-centre);
}

void ItemModel::emit_as(dynamic::Batch& batch, dynamic::Material material, const glm::mat4& matrix,
                        const dynamic::Style& style) const {
  // The matrix's 3x3 part turns the normals; they are normalised after because the matrix may
  // scale them.
  const glm::mat3 turn(matrix);
  const std::array<std::uint8_t, 4> light = style.light();
  for (const ItemQuad& quad : quads) {
    float shade = 1.0f;
    if (!(quad.unshaded & 1)) {
      glm::vec3 n = turn * quad.normal;
      const float length = glm::length(n);
      n = length > 0 && std::isfinite(length) ? n / length : glm::vec3(0);
      const float up = n.y > 0 ? 1.0f : 0.5f;
      // Squared components weight the sides: +y gives 1.0, -y 0.5, x 0.6, z 0.8, so (0,0,1) gives
      // 0.8 and (0.707,0.707,0) gives 0.3 + 0.5 = 0.8.
      shade = (0.6f * n.x * n.x + up * n.y * n.y + 0.8f * n.z * n.z) / std::max(glm::dot(n, n), 0.000001f);
    }
    const auto channel = [&](std::uint8_t own, std::uint8_t tint) {
      // 200 against a tint of 128 gives 100.4, and with shade 0.8 that becomes 80.
      const float value = shade * (static_cast<float>(own) * static_cast<float>(tint) / 255.0f);
      return static_cast<std::uint8_t>(std::min(value, 255.0f));
    };
    const kv_core::Color color = kv_core::Color::rgba(
        channel(style.color.r, quad.colour[0]), channel(style.color.g, quad.colour[1]),
        channel(style.color.b, quad.colour[2]), style.color.a);
    std::array<dynamic::DynamicVertex, 4> vertices;
    for (std::size_t k = 0; k < 4; ++k) {
      const glm::vec4 at = matrix * glm::vec4(quad.corners[k], 1);
      vertices[k] = {{at.x, at.y, at.z}, {quad.uv[k].x, quad.uv[k].y}, color, light, quad.layer};
    }
    batch.quad(material, vertices);
  }
}

// Each box is min x, y, z then max x, y, z; every face takes the same layer and colour and stays
// shaded.
ItemModel ItemModel::from_boxes(std::span<const std::array<float, 6>> boxes, std::uint16_t layer,
                                std::array<std::uint8_t, 3> colour) {
  // The box builder's projected faces are exactly the item box faces.
  std::vector<mesh::quad::Quad> faces;
  for (const auto& b : boxes) mesh::shapes::box(faces, {{b[0], b[1], b[2]}, {b[3], b[4], b[5]}}, mesh::shapes::one_texture(layer));
  ItemModel model{.block = 1};
  model.quads.reserve(faces.size());
  for (const mesh::quad::Quad& face : faces)
    model.quads.push_back({face.uv, face.corners, mesh::quad::normal(face.corners), layer, colour, 0});
  return model;
}

const ModelRef& empty_model() {
  static const ModelRef empty = std::make_shared<const ItemModel>();
  return empty;
}

}  // namespace kv_render::items

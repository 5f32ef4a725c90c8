/*
 * Emits the six faces of a full unit cube for a block, each with the block's texture for that
 * face, its face index as cull face and the block's tint. None and fluid shapes add nothing.
 */
#include "kv_render/mesh/shapes.hpp"

namespace kv_render::mesh::shapes {

using kv_core::block::ShapeKind;

void shape_quads(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const ShapeKind kind = context.block.shape.kind;
  if (kind == ShapeKind::none || kind == ShapeKind::fluid) return;

  // The unit box's faces in face order, corners c0..c3, and the texture
  // coordinates each corner projects to.
  using glm::vec2;
  using glm::vec3;
  // Corners run so that project maps c0..c3 to (0,0), (1,0), (1,1), (0,1). For face 2, c0 (1,1,0)
  // gives (1-1, 1-1) = (0,0).
  static constexpr std::array<std::array<vec3, 4>, 6> corners{{
      {vec3(0, 0, 1), vec3(1, 0, 1), vec3(1, 0, 0), vec3(0, 0, 0)},
      {vec3(0, 1, 0), vec3(1, 1, 0), vec3(1, 1, 1), vec3(0, 1, 1)},
      {vec3(1, 1, 0), vec3(0, 1, 0), vec3(0, 0, 0), vec3(1, 0, 0)},
      {vec3(0, 1, 1), vec3(1, 1, 1), vec3(1, 0, 1), vec3(0, 0, 1)},
      {vec3(0, 1, 0), vec3(0, 1, 1), vec3(0, 0, 1), vec3(0, 0, 0)},
      {vec3(1, 1, 1), vec3(1, 1, 0), vec3(1, 0, 0), vec3(1, 0, 1)},
  }};
  const auto project = [](std::size_t face, vec3 c) {
    switch (face) {
      case 0:
        return vec2(c.x, 1 - c.z);
      case 1:
        return vec2(c.x, c.z);
      case 2:
        return vec2(1 - c.x, 1 - c.y);
      case 3:
        return vec2(c.x, 1 - c.y);
      case 4:
        return vec2(c.z, 1 - c.y);
      default:
        return vec2(1 - c.z, 1 - c.y);
    }
  };
  for (std::size_t face = 0; face < 6; ++face) {
    std::array<vec2, 4> uv;
    for (std::size_t i = 0; i < 4; ++i) uv[i] = project(face, corners[face][i]);
    quad::Quad quad = quad::Quad::make(corners[face], uv, context.block.face_textures[face]);
    // make has already set light_face from the normal; the cull face comes straight from the face
    // index.
    quad.cull_face = static_cast<std::uint8_t>(face);
    quad.tint = static_cast<std::uint8_t>(context.block.tint);
    quads.push_back(quad);
  }
}

}  // namespace kv_render::mesh::shapes

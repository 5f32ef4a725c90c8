/*
 * Turns an axis-aligned box given in pixels (0..16 per block) into one quad per selected face, and
 * supplies the per-face texture sets the emitters pass in. Texture coordinates are either
 * projected from the corners or taken from a fixed rectangle per layout. box_corners and project
 * share the unit cube's corner order, so face i of any box lines up with face i of the full cube.
 * Corners and coordinates stay in pixels until box divides both by 16.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"

namespace kv_render::mesh::shapes {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::TextureId;

namespace {

// The corners of face `face` of the box, c0..c3.
Corners box_corners(std::size_t face, vec3 a, vec3 b) {
  // Face order is down, up, north (z = a.z), south, west (x = a.x), east, with a as the low corner
  // and b as the high one.
  switch (face) {
    case 0:
      return {vec3(a.x, a.y, b.z), vec3(b.x, a.y, b.z), vec3(b.x, a.y, a.z), vec3(a.x, a.y, a.z)};
    case 1:
      return {vec3(a.x, b.y, a.z), vec3(b.x, b.y, a.z), vec3(b.x, b.y, b.z), vec3(a.x, b.y, b.z)};
    case 2:
      return {vec3(b.x, b.y, a.z), vec3(a.x, b.y, a.z), vec3(a.x, a.y, a.z), vec3(b.x, a.y, a.z)};
    case 3:
      return {vec3(a.x, b.y, b.z), vec3(b.x, b.y, b.z), vec3(b.x, a.y, b.z), vec3(a.x, a.y, b.z)};
    case 4:
      return {vec3(a.x, b.y, a.z), vec3(a.x, b.y, b.z), vec3(a.x, a.y, b.z), vec3(a.x, a.y, a.z)};
    default:
      return {vec3(b.x, b.y, b.z), vec3(b.x, b.y, a.z), vec3(b.x, a.y, a.z), vec3(b.x, a.y, b.z)};
  }
}

// The projected texture coordinate of a corner in pixels.
vec2 project(std::size_t face, vec3 c) {
  // A south-face (3) corner at (4, 12, 16) lands at (4, 4) pixels, which is 0.25 each after box
  // divides by 16.
  switch (face) {
    case 0:
      return {c.x, 16 - c.z};
    case 1:
      return {c.x, c.z};
    case 2:
      return {16 - c.x, 16 - c.y};
    case 3:
      return {c.x, 16 - c.y};
    case 4:
      return {c.z, 16 - c.y};
    default:
      return {16 - c.z, 16 - c.y};
  }
}

// The fixed rectangle (left, top, right, bottom) in pixels a layout gives a face.
glm::vec4 rectangle(Layout layout, std::size_t face, float stick_height) {
  const bool down = face == 0;
  const bool cap = face <= 1;
  switch (layout) {
    case Layout::redstone_base:
      return cap ? glm::vec4(0, 0, 16, 16) : glm::vec4(0, 14, 16, 16);
    case Layout::torch_stick:
      // Layouts that differ only on the bottom test down before cap. With a stick_height of 10, a
      // side face spans (7, 6) to (9, 16) pixels.
      return down ? glm::vec4(7, 14, 9, 16) : cap ? glm::vec4(7, 6, 9, 8) : glm::vec4(7, 6, 9, 6 + stick_height);
    case Layout::candle_body:
      return cap ? glm::vec4(7, 10, 9, 12) : glm::vec4(7, 10, 9, 16);
    case Layout::lantern_body:
      return cap ? glm::vec4(0, 9, 6, 15) : glm::vec4(0, 2, 6, 9);
    case Layout::lantern_cap:
      return cap ? glm::vec4(1, 10, 5, 14) : glm::vec4(1, 0, 5, 2);
    case Layout::flower_pot:
      // Only the top gets the inner rectangle; the bottom shares the sides' rectangle.
      return face == 1 ? glm::vec4(5, 5, 11, 11) : glm::vec4(5, 10, 11, 16);
    case Layout::potted_plant:
      return cap ? glm::vec4(6, 6, 10, 10) : glm::vec4(6, 2, 10, 10);
    case Layout::projected:
      // projected, and any value outside these cases, falls through to a zero rectangle; box
      // handles projected itself.
      break;
  }
  return {};
}

}  // namespace

void box(std::vector<quad::Quad>& quads, const PixelBox& box, const Textures& textures, BoxStyle style) {
  for (std::size_t face = 0; face < 6; ++face) {
    // Faces whose bit is clear are skipped, so a single-bit mask pushes exactly one quad, which
    // callers then reach through quads.back().
    if (!(style.faces & (1u << face))) continue;
    const Corners pixels = box_corners(face, box.min, box.max);
    std::array<vec2, 4> uv;
    if (style.layout == Layout::projected) {
      for (std::size_t i = 0; i < 4; ++i) uv[i] = project(face, pixels[i]);
    } else {
      const glm::vec4 r = rectangle(style.layout, face, style.stick_height);
      // Left-top goes to c0, right-top to c1, right-bottom to c2 and left-bottom to c3.
      uv = {vec2(r.x, r.y), vec2(r.z, r.y), vec2(r.z, r.w), vec2(r.x, r.w)};
    }
    Corners corners;
    for (std::size_t i = 0; i < 4; ++i) {
      corners[i] = pixels[i] / 16.0f;
      uv[i] /= 16.0f;
    }
    quad::Quad quad = quad::Quad::make(corners, uv, textures[face]);
    // The face index rather than the normal sets the light face, so a face with zero-area corners
    // still keeps its own face.
    quad.light_face = static_cast<std::uint8_t>(face);
    quads.push_back(quad);
  }
}

TextureId side_texture(const Block& block) { return block.face_textures[2]; }

TextureId first_alternate(const Block& block) {
  // Falls back to the north face texture when the block lists no alternates.
  return block.extra_textures.empty() ? side_texture(block) : block.extra_textures.front();
}

TextureId alternate(const Block& block, std::size_t index) {
  return index < block.extra_textures.size() ? block.extra_textures[index] : side_texture(block);
}

Textures block_textures(const Block& block) { return block.face_textures; }

Textures default_textures(const Block& block, bool inverted) {
  Textures textures = block.face_textures;
  if (inverted) textures[1] = first_alternate(block);
  return textures;
}

// Textures are indexed by face: down first, then up, then the four sides.
Textures three_textures(TextureId up, TextureId down, TextureId side) { return {down, up, side, side, side, side}; }

Textures one_texture(TextureId texture) { return {texture, texture, texture, texture, texture, texture}; }

Textures piston_textures(const Block& block, TextureId up) {
  const TextureId side = block.face_textures[5];
  // The down face takes face texture 3, and all four sides take face texture 5.
  return {block.face_textures[3], up, side, side, side, side};
}

Textures redstone_textures(const Block& block, TextureId up) {
  const TextureId side = side_texture(block);
  return {side, up, side, side, side, side};
}

}  // namespace kv_render::mesh::shapes

#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"

namespace kv_render::mesh::shapes {

using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::math::Face;
using kv_core::weave::Design;

PixelBox woven_lying_box(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h) {
  return {vec3(16 - (x + w), 0, 16 - (y + h)), vec3(16 - x, 1, 16 - y)};
}

PixelBox woven_upright_box(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h, float top, float z0,
                           float z1) {
  return {vec3(16 - (x + w), top - static_cast<float>(y + h), z0), vec3(16 - x, top - static_cast<float>(y), z1)};
}

namespace woven {

namespace {

// The faces cloth shows: its front patches, its back patches, and its rims
// along the top, bottom, left and right of the design.
struct ClothFaces {
  std::uint8_t front, back;
  std::array<std::uint8_t, 4> rims;
};
constexpr ClothFaces carpet_faces{1, 0, {3, 2, 5, 4}};
constexpr ClothFaces upright_faces{2, 3, {1, 0, 5, 4}};

// What a placed woven block shows: without a design of its own, no cloth.
Design design_of(const kv_core::blockentity::BlockEntity* entity) {
  if (entity && std::holds_alternative<kv_core::blockentity::Woven>(*entity)) return Design::of_entity(entity);
  Design blank;
  blank.cells.fill(kv_core::weave::empty_cell);
  return blank;
}

// One face of a patch's box, in the dye's cloth colour.
void cloth_face(std::vector<quad::Quad>& quads, const PixelBox& patch, kv_core::block::TextureId texture,
                std::uint8_t face, std::uint32_t color) {
  box(quads, patch, one_texture(texture), {.faces = face_bit(face)});
  quads.back().color = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                        static_cast<std::uint8_t>(color >> 16)};
}

// The cloth of a design: a quad for each run of equal cells, front and back,
// and one for each run along the cloth's rims. `box_of` maps cells (x, y, w,
// h) to a box in pixels.
template <class BoxOf>
void cloth_quads(const kv_core::registry::Registry& registry, const Block& block, std::vector<quad::Quad>& quads,
                 const Design& front, const Design& back, const BoxOf& box_of, const ClothFaces& faces) {
  const auto texture = first_alternate(block);
  const auto color = [&](std::uint8_t dye) { return kv_core::weave::cloth_color(registry.palette, dye); };
  for (const kv_core::weave::Patch& patch : kv_core::weave::patches(front.cells)) {
    cloth_face(quads, box_of(patch.x, patch.y, patch.w, patch.h), texture, faces.front, color(patch.color));
  }
  for (const kv_core::weave::Patch& patch : kv_core::weave::patches(back.cells)) {
    cloth_face(quads, box_of(patch.x, patch.y, patch.w, patch.h), texture, faces.back, color(patch.color));
  }
  for (const kv_core::weave::Edge& edge : kv_core::weave::edges(front.cells)) {
    const bool along_row = edge.side < 2;
    const PixelBox rim = box_of(edge.x, edge.y, along_row ? edge.len : 1, along_row ? 1 : edge.len);
    cloth_face(quads, rim, texture, faces.rims[edge.side & 3], color(edge.color));
  }
}

// The back of hanging cloth: the mirror image when it covers the same cells
// as the front, else the front itself.
Design back_of(const Design& front) {
  const Design mirrored = mirror_design(front);
  for (std::size_t i = 0; i < front.cells.size(); ++i) {
    const bool empty = front.cells[i] == kv_core::weave::empty_cell;
    if (empty != (mirrored.cells[i] == kv_core::weave::empty_cell)) return front;
  }
  return mirrored;
}

}  // namespace

bool same_piece(const ShapeContext& context, Face direction) {
  const auto next = context.source.block_at(kv_core::math::neighbour(context.pos, direction));
  const Block& other = context.registry.block_of(next);
  const Block& block = context.block;
  return other.name == block.name && other.get(next, Prop::facing) == block.get(context.state, Prop::facing) &&
         other.get(next, Prop::face) == block.get(context.state, Prop::face);
}

Design mirror_design(const Design& design) {
  Design mirrored = design;
  for (std::size_t i = 0; i < design.cells.size(); ++i) mirrored.cells[i] = design.cells[i ^ 15];
  return mirrored;
}

void carpet(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const std::size_t first = quads.size();
  const Design design = design_of(context.entity);
  cloth_quads(context.registry, context.block, quads, design, design, woven_lying_box, carpet_faces);
  turn_by_facing(added_since(quads, first), context.block, context.state);
}

void woven(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const Design front = design_of(context.entity);
  const Face forward = Face::from_facing(block.get(context.state, Prop::facing));
  // A run of equal pieces shares one rod, with its ends only at the open sides.
  const bool joined_a = same_piece(context, clockwise(forward));
  const bool joined_b = same_piece(context, counter_clockwise(forward));
  const std::uint8_t face = block.get(context.state, Prop::face);
  const float top = face == 2 ? 13.0f : 16.0f;
  const float z0 = face == 1 ? 15.0f : 7.5f;
  const float z1 = face == 1 ? 16.0f : 8.5f;
  const auto box_of = [&](std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h) {
    return woven_upright_box(x, y, w, h, top, z0, z1);
  };
  cloth_quads(context.registry, block, quads, front, back_of(front), box_of, upright_faces);

  const Textures hardware = one_texture(side_texture(block));
  const auto part = [&](vec3 min, vec3 max) { box(quads, {min, max}, hardware); };
  switch (face) {
    case 0:  // on posts
      part({0, 16, 7}, {16, 17, 9});
      if (!joined_a) part({16, 0, 7}, {17, 17.5f, 9});
      if (!joined_b) part({-1, 0, 7}, {0, 17.5f, 9});
      break;
    case 1:  // on a wall: a stack shows its rod on the top piece only
      if (same_piece(context, Face::up)) break;
      part({0, 16, 14.5f}, {16, 17, 16});
      if (!joined_a) part({16, 15.5f, 14}, {17, 17.5f, 16});
      if (!joined_b) part({-1, 15.5f, 14}, {0, 17.5f, 16});
      break;
    default: {  // from the ceiling, on a chain's hanger or on two cords
      part({0, 13, 7}, {16, 14, 9});
      const auto above = context.source.block_at(kv_core::math::neighbour(context.pos, Face::up));
      if (context.registry.block_of(above).shape.kind == ShapeKind::chain) {
        part({7.5f, 14, 7.5f}, {8.5f, 16, 8.5f});
        break;
      }
      if (!joined_a) part({13, 14, 7.5f}, {14, 16, 8.5f});
      if (!joined_b) part({2, 14, 7.5f}, {3, 16, 8.5f});
      break;
    }
  }
  turn_by_facing(added_since(quads, first), block, context.state);
}

}  // namespace woven

}  // namespace kv_render::mesh::shapes

/*
 * Emitters for thin panels, multi-part boxes and registry models: doors, trapdoors, beds, cakes,
 * signs and block models. thin_box and model_boxes build the geometry, and each records the quad
 * count first so that a turn or rotation reaches only what it added. joined_model reads the two
 * side neighbours to pick among a block's three joined models. Most emitters build their shape
 * facing one way and then turn it by the block's facing.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"

#include <utility>

namespace kv_render::mesh::shapes::furniture {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::TextureId;
using kv_core::math::Face;

namespace {

// Which of the two side neighbours of a model block facing its way is the
// same block facing the same way picks one of its three joined models.
std::uint16_t joined_model(const ShapeContext& context, const std::array<std::uint16_t, 3>& variants,
                           std::uint16_t base) {
  const Block& block = context.block;
  const std::uint8_t facing = block.get(context.state, Prop::facing);
  const auto same = [&](Face side) {
    const auto next = context.source.block_at(kv_core::math::neighbour(context.pos, side));
    const Block& other = context.registry.block_of(next);
    // A neighbour counts only with the same name and the same raw facing value.
    return other.name == block.name && other.get(next, Prop::facing) == facing;
  };
  const Face forward = Face::from_facing(facing);
  const bool a = same(clockwise(forward));
  const bool b = same(counter_clockwise(forward));
  // Both sides give variants[2], only the clockwise side gives variants[0], only the
  // counter-clockwise side gives variants[1], and neither gives the base model.
  return a && b ? variants[2] : a ? variants[0] : b ? variants[1] : base;
}

}  // namespace

void thin_box(std::vector<quad::Quad>& quads, const PixelBox& thin, TextureId texture) {
  const std::size_t first = quads.size();
  // Every face starts projected. Indexing first + face below relies on box pushing all six faces
  // in face order.
  box(quads, thin, one_texture(texture));
  const vec3 size = thin.max - thin.min;
  // Ties go to x, then y.
  const int across = size.x <= size.z && size.x <= size.y ? 0 : size.z >= size.y ? 1 : 2;
  const int faces_across[3] = {4, 0, 2};  // the lower face of the pair across x, y, z
  for (int face = 0; face < 6; ++face) {
    if ((face & ~1) == faces_across[across]) continue;
    // For face 4 of that panel, w 3 and h 16 give uv (0, 0) to (3/16, 1).
    const float w = face >= 4 ? size.z : size.x;
    const float h = face <= 1 ? size.z : size.y;
    quads[first + static_cast<std::size_t>(face)].uv = {vec2(0, 0), vec2(w, 0) / 16.0f, vec2(w, h) / 16.0f,
                                                        vec2(0, h) / 16.0f};
  }
}

void model_boxes(std::span<const kv_core::model::Element> elements, std::vector<quad::Quad>& quads) {
  for (const kv_core::model::Element& element : elements) {
    // first is taken per element, so each rotation turns only that element's quads.
    const std::size_t first = quads.size();
    const PixelBox bounds{vec3(element.from[0], element.from[1], element.from[2]),
                          vec3(element.to[0], element.to[1], element.to[2])};
    for (int face = 0; face < 6; ++face) {
      const auto& given = element.faces[static_cast<std::size_t>(face)];
      if (!given) continue;
      box(quads, bounds, one_texture(given->texture), {.faces = face_bit(face)});
      const auto& [u0, v0, u1, v1] = given->uv;
      // The element's uv is given in pixels as left, top, right, bottom, mapped to c0..c3.
      quads.back().uv = {vec2(u0, v0) / 16.0f, vec2(u1, v0) / 16.0f, vec2(u1, v1) / 16.0f, vec2(u0, v1) / 16.0f};
      // Glowing faces get glow and no_shade as their whole flag set.
      if (element.glow) quads.back().flags = quad::flag::glow | quad::flag::no_shade;
    }
    if (element.rotation) {
      const auto& rotation = *element.rotation;
      const vec3 axis = rotation.axis == 0 ? vec3(1, 0, 0) : rotation.axis == 1 ? vec3(0, 1, 0) : vec3(0, 0, 1);
      const vec3 origin(rotation.origin[0], rotation.origin[1], rotation.origin[2]);
      // The pivot is given in pixels and converted to block units, like the corners.
      rotate(added_since(quads, first), rotation.angle, axis, origin / 16.0f);
    }
  }
}

void door(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  // Half 0 takes the first alternate and half 1 the second, falling back to the side texture.
  const TextureId texture = alternate(block, block.get(context.state, Prop::half));
  const bool right = block.get(context.state, Prop::hinge) == 1;
  // An open door is a 3-pixel panel at x 13..16 with a right hinge or x 0..3 with a left one; a
  // closed door lies along z 13..16.
  std::size_t mirrored = 4;  // west
  if (block.get_bool(context.state, Prop::open)) {
    thin_box(quads, right ? PixelBox{{13, 0, 0}, {16, 16, 16}} : PixelBox{{0, 0, 0}, {3, 16, 16}}, texture);
  } else {
    thin_box(quads, {{0, 0, 13}, {16, 16, 16}}, texture);
    mirrored = right ? 3 : 2;
  }
  // Swapping the pairs flips the face left to right: west when open, south for a closed right
  // hinge, north for a closed left one.
  auto& uv = quads[first + mirrored].uv;
  std::swap(uv[0], uv[1]);
  std::swap(uv[2], uv[3]);
  turn_by_facing(added_since(quads, first), block, context.state);
}

void trapdoor(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  if (block.get_bool(context.state, Prop::open)) {
    thin_box(quads, {{0, 0, 13}, {16, 16, 16}}, side_texture(block));
    turn_by_facing(added_since(quads, first), block, context.state);
  } else {
    // A shut trapdoor is a 3-pixel slab at the bottom, or at the top with half 1, and is not
    // turned.
    const float y0 = block.get(context.state, Prop::half) == 1 ? 13.0f : 0.0f;
    thin_box(quads, {{0, y0, 0}, {16, y0 + 3, 16}}, side_texture(block));
  }
}

void bed(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const bool upper = block.get(context.state, Prop::half) == 1;
  // The top at y 9 uses the first alternate on the upper half and the side texture on the lower
  // half.
  box(quads, {{0, 9, 0}, {16, 9, 16}}, one_texture(upper ? alternate(block, 0) : side_texture(block)),
      {.faces = face_bit(1)});
  const Textures sides = one_texture(alternate(block, 1));
  // The upper half shows its west, north and east sides; the lower half shows its south, west and
  // east sides.
  const std::array<int, 3> faces = upper ? std::array{4, 2, 5} : std::array{3, 4, 5};
  for (const int face : faces) {
    box(quads, {{0, 0, 0}, {16, 9, 16}}, sides, {.faces = face_bit(face)});
    // v from 7/16 to 1 takes the bottom 9 pixels of the texture, matching the 9-pixel height.
    quads.back().uv = {vec2(0, 7.0f / 16), vec2(1, 7.0f / 16), vec2(1, 1), vec2(0, 1)};
  }
  box(quads, {{0, 2, 0}, {16, 2, 16}}, block_textures(block), {.faces = face_bit(0)});
  turn_by_facing(added_since(quads, first), block, context.state);
}

void cake(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::uint8_t bites = block.get(context.state, Prop::bites);
  Textures textures = block_textures(block);
  // Each bite moves the west face 2 pixels east, so 3 bites leave x 7..15.
  if (bites > 0) textures[4] = first_alternate(block);  // the cut face
  box(quads, {{2.0f * bites + 1, 0, 1}, {15, 8, 15}}, textures);
}

void sign(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const Textures textures = one_texture(side_texture(block));
  if (block.get(context.state, Prop::face) == 1) {  // on a wall
    // The wall board is 8 pixels tall and 2 deep, against the south edge before turning.
    box(quads, {{0, 4.5f, 14}, {16, 12.5f, 16}}, textures);
  } else {  // standing, or hanging the same way
    box(quads, {{7, 0, 7}, {9, 8, 9}}, textures);
    box(quads, {{0, 8, 7}, {16, 16, 9}}, textures);
  }
  turn_by_facing(added_since(quads, first), block, context.state);
}

void model(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  std::uint16_t index = block.shape.model;
  // The alternate model wins whenever the block has one and the state is lit or open; the joined
  // choice applies only otherwise.
  if (block.alt_model && (block.get_bool(context.state, Prop::lit) || block.get_bool(context.state, Prop::open))) {
    index = *block.alt_model;
  } else if (block.join) {
    index = joined_model(context, *block.join, index);
  }
  const auto& models = context.registry.models;
  // An index past the registry's models emits nothing.
  if (index >= models.size()) return;

  const std::size_t first = quads.size();
  model_boxes(models[index].elements, quads);
  // A six-way facing orients the model from north; otherwise it gets the horizontal turn.
  if (block.has_prop(Prop::facing6)) {
    orient_north(added_since(quads, first), block.get(context.state, Prop::facing6));
  } else {
    turn_by_facing(added_since(quads, first), block, context.state);
  }
}

}  // namespace kv_render::mesh::shapes::furniture

/*
 * Builds quads for small light-giving or decorative blocks: torches, lanterns, candles, chains and
 * portals. Each emitter records the quad list's size and appends boxes or single quads. It then
 * rotates, offsets or flags only the quads added since that point. Torches and lanterns take their
 * glow from the registry's light level for their state, portals always glow, and candles and
 * chains never do.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

namespace kv_render::mesh::shapes::lamps {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::TextureId;

namespace {

constexpr std::uint8_t lit_flags = quad::flag::flat | quad::flag::glow | quad::flag::no_shade;

void add_flags(std::span<quad::Quad> quads, std::uint8_t flags) {
  for (quad::Quad& quad : quads) quad.flags |= flags;
}

// A torch or lantern glows while its state gives light.
std::uint8_t light_flags(const ShapeContext& context) {
  // Any nonzero light for this state makes the quads glow and go unshaded; otherwise they are only
  // flat.
  return context.registry.state_light[context.state] != 0 ? lit_flags : quad::flag::flat;
}

}  // namespace

// Gives the pixel spots of the candles for a count value, each range read from starts. 0 gives one
// spot, 1 gives two, 2 gives three, and 3 or more gives four; for example, count 2 gives spots[3]
// to spots[5].
std::span<const vec2> candle_spots(std::uint8_t count) {
  static constexpr vec2 spots[] = {{7, 7}, {5, 7}, {9, 8}, {7, 9}, {5, 6}, {9, 6}, {5, 5}, {9, 5}, {5, 9}, {9, 9}};
  static constexpr std::size_t starts[] = {0, 1, 3, 6, 10};
  const std::size_t n = count < 3 ? count : 3;
  return std::span(spots).subspan(starts[n], starts[n + 1] - starts[n]);
}

void torch(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  // Only a block that carries a lit prop can be out; a block without it always uses its main
  // texture.
  const bool out = block.has_prop(Prop::lit) && !block.get_bool(context.state, Prop::lit);
  const TextureId texture = out ? first_alternate(block) : side_texture(block);
  const BoxStyle stick{.layout = Layout::torch_stick, .stick_height = 10};
  // Face 1 draws a wall torch; any other value draws a standing torch at the cell's centre.
  if (block.get(context.state, Prop::face) == 1) {
    // Leaning out from the wall at z 16.
    box(quads, {{7, 3.5f, 14}, {9, 13.5f, 16}}, one_texture(texture), stick);
    // Tilts 22.5 degrees about the x axis through the stick's foot (y 3.5/16) at the wall edge z
    // 1. This happens before the facing turn, so the lean follows whatever direction the torch is
    // turned to.
    rotate(added_since(quads, first), -22.5f, {1, 0, 0}, {0.5f, 0.21875f, 1});
    turn_by_facing(added_since(quads, first), block, context.state);
  } else {
    box(quads, {{7, 0, 7}, {9, 10, 9}}, one_texture(texture), stick);
  }
  add_flags(added_since(quads, first), light_flags(context));
}

void lantern(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const Textures texture = one_texture(side_texture(block));
  const bool hanging = block.get(context.state, Prop::face) == 2;
  // A hanging lantern is lifted 7 pixels, so its cap ends at e + 9 = 16, the cell's top.
  const float e = hanging ? 7 : 0;
  box(quads, {{5, e, 5}, {11, e + 7, 11}}, texture, {.layout = Layout::lantern_body});
  // The cap leaves out face 0, its bottom, which rests on the body.
  box(quads, {{6, e + 7, 6}, {10, e + 9, 10}}, texture,
      {.faces = static_cast<std::uint8_t>(all_faces & ~face_bit(0)), .layout = Layout::lantern_cap});
  if (!hanging) {
    // A standing lantern adds a double-sided quad in the z 0.5 plane above the cap, textured from
    // a small corner of the side texture.
    quads.push_back(flagged_quad({vec3(0.59375f, 0.6875f, 0.5f), vec3(0.40625f, 0.6875f, 0.5f),
                                  vec3(0.40625f, 0.5625f, 0.5f), vec3(0.59375f, 0.5625f, 0.5f)},
                                 {vec2(0.6875f, 0), vec2(0.875f, 0), vec2(0.875f, 0.125f), vec2(0.6875f, 0.125f)},
                                 side_texture(block), quad::flag::double_sided));
    // Resting on a short block below.
    const float drop = kv_core::shapes::lantern_drop(context.registry, context.source, context.pos);
    // The drop moves everything added so far together: body, cap and the extra quad.
    for (quad::Quad& quad : added_since(quads, first)) offset_corners(quad.corners, {0, -drop, 0});
  }
  add_flags(added_since(quads, first), light_flags(context));
}

void candle(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const TextureId texture = side_texture(block);
  // Each spot is a candle's low corner in pixels; the body is 2 by 2 by 6.
  for (const vec2 spot : candle_spots(block.get(context.state, Prop::count))) {
    const float x = spot.x, z = spot.y;
    box(quads, {{x, 0, z}, {x + 2, 6, z + 2}}, one_texture(texture), {.layout = Layout::candle_body});
    // The wick quad stands in the candle's middle plane, one pixel above the body at y 6 to 7.
    const float wz = (z + 1) / 16;
    quads.push_back(
        flagged_quad({vec3((x + 1.5f) / 16, 7.0f / 16, wz), vec3((x + 0.5f) / 16, 7.0f / 16, wz),
                      vec3((x + 0.5f) / 16, 6.0f / 16, wz), vec3((x + 1.5f) / 16, 6.0f / 16, wz)},
                     {vec2(0.46875f, 0.5625f), vec2(0.53125f, 0.5625f), vec2(0.53125f, 0.625f), vec2(0.46875f, 0.625f)},
                     texture, quad::flag::double_sided));
  }
  // Candles only get the flat flag and never glow, whatever their state.
  add_flags(added_since(quads, first), quad::flag::flat);
}

void chain(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const TextureId texture = side_texture(block);
  constexpr std::uint8_t flags = quad::flag::flat | quad::flag::double_sided;
  // Two crossing double-sided quads, one in the z 0.5 plane and one in the x 0.5 plane. Each is
  // 3/16 wide and full height, and each uses its own strip of the texture.
  quads.push_back(
      flagged_quad({vec3(0.59375f, 1, 0.5f), vec3(0.40625f, 1, 0.5f), vec3(0.40625f, 0, 0.5f), vec3(0.59375f, 0, 0.5f)},
                   {vec2(0, 0), vec2(0.1875f, 0), vec2(0.1875f, 1), vec2(0, 1)}, texture, flags));
  quads.push_back(
      flagged_quad({vec3(0.5f, 1, 0.40625f), vec3(0.5f, 1, 0.59375f), vec3(0.5f, 0, 0.59375f), vec3(0.5f, 0, 0.40625f)},
                   {vec2(0.1875f, 0), vec2(0.375f, 0), vec2(0.375f, 1), vec2(0.1875f, 1)}, texture, flags));
  const auto added = added_since(quads, first);
  // First a 45 degree turn about the vertical. Then axis 1 lays the chain along x by turning about
  // z, and axis 2 lays it along z by turning about x. Any other value leaves it upright.
  rotate(added, 45, {0, 1, 0});
  switch (block.get(context.state, Prop::axis)) {
    case 1:  // x
      return rotate(added, 90, {0, 0, 1});
    case 2:  // z
      return rotate(added, 90, {1, 0, 0});
    default:
      return;
  }
}

void portal(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const TextureId texture = side_texture(context.block);
  const auto sheet = [&](const Corners& corners) {
    // Every sheet glows with lit_flags, whatever the state's light.
    quads.push_back(flagged_quad(corners, whole_texture, texture, lit_flags));
  };
  // Axis 2 stands the two sheets across x at 6/16 and 10/16; any other axis stands them across z.
  // The corners of each pair run in opposite orders, and the sheets are not double sided.
  if (context.block.get(context.state, Prop::axis) == 2) {
    sheet({vec3(0.375f, 1, 0), vec3(0.375f, 1, 1), vec3(0.375f, 0, 1), vec3(0.375f, 0, 0)});
    sheet({vec3(0.625f, 1, 1), vec3(0.625f, 1, 0), vec3(0.625f, 0, 0), vec3(0.625f, 0, 1)});
  } else {
    sheet({vec3(1, 1, 0.375f), vec3(0, 1, 0.375f), vec3(0, 0, 0.375f), vec3(1, 0, 0.375f)});
    sheet({vec3(0, 1, 0.625f), vec3(1, 1, 0.625f), vec3(1, 0, 0.625f), vec3(0, 0, 0.625f)});
  }
}

}  // namespace kv_render::mesh::shapes::lamps

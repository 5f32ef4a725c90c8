/*
 * Builds quads for redstone parts: buttons, levers, rails, wire, and the repeater and comparator
 * with their torches. Each emitter records the quad list's size, draws its pieces in a fixed pose,
 * then turns or tips only what it added. signal_torch is shared by both diodes. Powered and lit
 * states pick alternate textures, heights or glow. Wire takes its shape from kv_redstone's side
 * links and its colour from the power level.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"
#include "kv_redstone/wire.hpp"

#include <algorithm>

namespace kv_render::mesh::shapes::redstone {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::TextureId;
using kv_redstone::wire::SideLink;

namespace {

// Buttons and levers are drawn on the floor; on a wall or the ceiling they
// are tipped over onto it, then turned to their facing.
void place_on_face(std::span<quad::Quad> quads, const Block& block, kv_core::block::StateId state) {
  const std::uint8_t face = block.get(state, Prop::face);
  // Face 2, the ceiling, flips the part about x; face 1, a wall, tips it by -90 degrees; face 0
  // leaves it on the floor. The tip always comes before the facing turn, so it happens about the
  // same axis.
  if (face == 2) rotate(quads, 180, {1, 0, 0});
  if (face == 1) rotate(quads, -90, {1, 0, 0});
  turn_by_facing(quads, block, state);
}

// The base of repeaters and comparators, its top lit when powered.
void diode_base(const Block& block, bool powered, std::vector<quad::Quad>& quads) {
  // Passes alternate 1 when powered and alternate 0 otherwise, together with the block, to
  // redstone_textures.
  box(quads, {{0, 0, 0}, {16, 2, 16}}, redstone_textures(block, alternate(block, powered ? 1 : 0)),
      {.layout = Layout::redstone_base});
}

// A flat quad at height `y` over the cell, lit from above.
Corners level_square(float y) { return {vec3(0, y, 0), vec3(1, y, 0), vec3(1, y, 1), vec3(0, y, 1)}; }

}  // namespace

void signal_torch(const kv_core::registry::Registry& registry, float x, float z, bool lit,
                  std::vector<quad::Quad>& quads, float height) {
  const auto id = registry.block_id("redstone_torch");
  // If the registry has no redstone_torch block, no torch is drawn.
  if (!id) return;
  const Block& torch = registry.blocks[*id];
  const std::size_t first = quads.size();
  // The stick starts at y 2, on top of the 2-pixel diode base, and rises height pixels. An unlit
  // torch uses the torch block's first alternate texture.
  box(quads, {{x, 2, z}, {x + 2, height + 2, z + 2}}, one_texture(lit ? side_texture(torch) : first_alternate(torch)),
      {.layout = Layout::torch_stick, .stick_height = height});
  // An unlit torch keeps the flags that box gave it.
  if (!lit) return;
  for (quad::Quad& quad : added_since(quads, first)) quad.flags |= quad::flag::glow | quad::flag::no_shade;
}

void button(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  // A powered button is half as tall: 1 pixel instead of 2.
  const float height = block.get_bool(context.state, Prop::powered) ? 1.0f : 2.0f;
  box(quads, {{5, 0, 6}, {11, height, 10}}, block_textures(block));
  place_on_face(added_since(quads, first), block, context.state);
}

void lever(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  box(quads, {{5, 0, 4}, {11, 3, 12}}, block_textures(block));
  // Marks where the handle's quads begin, so that only they lean.
  const std::size_t handle = quads.size();
  box(quads, {{7, 1, 7}, {9, 11, 9}}, one_texture(first_alternate(block)),
      {.layout = Layout::torch_stick, .stick_height = 10});
  // Leans 45 degrees one way when powered and the other way when not, about the x axis through the
  // handle's foot at (0.5, 1/16, 0.5). The lean comes before place_on_face, so base and handle are
  // placed together.
  const float lean = block.get_bool(context.state, Prop::powered) ? -45.0f : 45.0f;
  rotate(added_since(quads, handle), lean, {1, 0, 0}, {0.5f, 1.0f / 16, 0.5f});
  place_on_face(added_since(quads, first), block, context.state);
}

void rail(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::uint8_t shape = block.get(context.state, Prop::shape);
  const bool curve = shape > 5;
  const bool powered = block.has_prop(Prop::powered) && block.get_bool(context.state, Prop::powered);
  // The first alternate texture is used for curves and powered rails, but only if the block has
  // one.
  const TextureId texture =
      !block.extra_textures.empty() && (curve || powered) ? block.extra_textures[0] : side_texture(block);
  quads.push_back(flagged_quad(level_square(1.0f / 16), whole_texture, texture,
                               quad::flag::flat | quad::flag::no_shade | quad::flag::double_sided));
  // Curves 6 to 9 turn shape - 6 quarter turns, so shape 8 turns twice. Shapes 1 to 3 turn once;
  // 0, 4 and 5 keep the drawn direction.
  const int turns = curve ? shape - 6 : (shape >= 1 && shape <= 3) ? 1 : 0;
  turn(std::span(quads).last(1), turns);
  // Ascending shapes (2 east, 3 west, 4 north, 5 south) rise by a block.
  raise_corners(quads.back().corners, shape);
}

void wire(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const auto links = kv_redstone::wire::wire_connections(context.registry, context.source, context.pos);
  // Any link value other than none counts as linked, so climbing sides also get a flat piece.
  const auto linked = [&](std::size_t side) { return links[side] != SideLink::none; };
  const TextureId dot = first_alternate(block);
  const TextureId line = alternate(block, 1);
  constexpr float y = 1.0f / 64;

  // Sides in the order south, west, north, east.
  const bool along_z = linked(0) && linked(2) && !linked(1) && !linked(3);
  const bool along_x = linked(1) && linked(3) && !linked(0) && !linked(2);
  if (along_z || along_x) {
    quads.push_back(quad::Quad::make(level_square(y), whole_texture, line));
    // The line is drawn along z and turned a quarter turn for x.
    if (along_x) turn(std::span(quads).last(1), 1);
  } else {
    // The dot sits slightly above the half-lines (0.01875 against 1/64) so it overlaps them. With
    // no links only the dot shows.
    quads.push_back(quad::Quad::make(level_square(0.01875f), whole_texture, dot));
    // From each linked side's edge to the centre line, v = 0 at the edge.
    const Corners halves[4] = {
        {vec3(1, y, 1), vec3(0, y, 1), vec3(0, y, 0.5f), vec3(1, y, 0.5f)},
        {vec3(0, y, 1), vec3(0, y, 0), vec3(0.5f, y, 0), vec3(0.5f, y, 1)},
        {vec3(0, y, 0), vec3(1, y, 0), vec3(1, y, 0.5f), vec3(0, y, 0.5f)},
        {vec3(1, y, 0), vec3(1, y, 1), vec3(0.5f, y, 1), vec3(0.5f, y, 0)},
    };
    for (std::size_t side = 0; side < 4; ++side) {
      // Each half uses the top half of the line texture, v 0 to 0.5.
      if (linked(side))
        quads.push_back(quad::Quad::make(halves[side], {vec2(0, 0), vec2(1, 0), vec2(1, 0.5f), vec2(0, 0.5f)}, line));
    }
  }
  // Up the face of a block it climbs, just inside the cell.
  constexpr float d = 1 - 1.0f / 64, e = 1.0f / 64;
  // One quad per side, just inside its edge, added only where the link is climbing.
  const Corners climbs[4] = {
      {vec3(1, 1, d), vec3(0, 1, d), vec3(0, 0, d), vec3(1, 0, d)},
      {vec3(e, 1, 1), vec3(e, 1, 0), vec3(e, 0, 0), vec3(e, 0, 1)},
      {vec3(0, 1, e), vec3(1, 1, e), vec3(1, 0, e), vec3(0, 0, e)},
      {vec3(d, 1, 0), vec3(d, 1, 1), vec3(d, 0, 1), vec3(d, 0, 0)},
  };
  for (std::size_t side = 0; side < 4; ++side) {
    if (links[side] == SideLink::climbing) quads.push_back(quad::Quad::make(climbs[side], whole_texture, line));
  }

  // Power is clamped to 15 and scaled to 0..1.
  const float p = static_cast<float>(std::min<std::uint8_t>(block.get(context.state, Prop::power), 15)) / 15.0f;
  const auto channel = [&](float base, float rise) {
    return static_cast<std::uint8_t>(std::min(base + rise * p, 255.0f));
  };
  // Colour runs from (110, 52, 34) at power 0 to (255, 120, 60) at power 15; min caps each channel
  // at 255.
  const std::array<std::uint8_t, 3> color{channel(110, 145), channel(52, 68), channel(34, 26)};
  // Colour and flags apply to every wire quad added above: dot, lines and climbs alike.
  for (quad::Quad& quad : added_since(quads, first)) {
    quad.color = color;
    quad.flags |= quad::flag::flat | quad::flag::no_shade;
  }
}

void repeater(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const bool powered = block.get_bool(context.state, Prop::powered);
  diode_base(block, powered, quads);
  // The fixed torch stands at z 2, and the second torch moves with the delay.
  signal_torch(context.registry, 7, 2, powered, quads, 4);
  // Delay 0 puts the second torch at z 6, and each step adds 2 pixels, so delay 3 gives 12.
  const float z = 2.0f * block.get(context.state, Prop::delay) + 6;
  // A locked repeater draws a bar across x 2 to 14 at the same z in place of the moving torch.
  if (block.get_bool(context.state, Prop::locked)) {
    box(quads, {{2, 2, z}, {14, 4, z + 2}}, one_texture(side_texture(block)));
  } else {
    signal_torch(context.registry, 7, z, powered, quads, 4);
  }
  // Turned by the facing value itself: drawn facing south.
  turn(added_since(quads, first), block.get(context.state, Prop::facing));
}

void comparator(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const auto& registry = context.registry;
  const std::size_t first = quads.size();
  const bool powered = block.get_bool(context.state, Prop::powered);
  diode_base(block, powered, quads);
  // Two rear torches at z 11 share the powered state.
  signal_torch(registry, 4, 11, powered, quads, 5);
  signal_torch(registry, 10, 11, powered, quads, 5);
  // Subtract mode lights the front torch at full height whatever the power. Compare mode needs the
  // torch block for its unlit texture; without that block no front piece is drawn.
  if (block.get(context.state, Prop::mode) == 1) {  // subtract
    signal_torch(registry, 7, 2, true, quads, 5);
  } else if (const auto torch = registry.block_id("redstone_torch")) {
    // Compare: the front torch stands lowered and unlit.
    box(quads, {{7, 2, 2}, {9, 5, 4}}, one_texture(first_alternate(registry.blocks[*torch])),
        {.layout = Layout::torch_stick, .stick_height = 3});
  }
  // The whole comparator, base included, turns by its facing value, as the repeater does.
  turn(added_since(quads, first), block.get(context.state, Prop::facing));
}

}  // namespace kv_render::mesh::shapes::redstone

/*
 * Emitters for blocks built from whole or partial boxes: cubes and pillars, low boxes such as
 * carpets and layers, stairs, pistons and their heads, and hoppers. Each records the quad count on
 * entry, pushes boxes through box, then turns or orients only the quads it added. That span is
 * taken after the last push_back, because pushing can reallocate the vector and leave an earlier
 * span dangling.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/shapes.hpp"

#include <algorithm>

namespace kv_render::mesh::shapes::cubes {

using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::TextureId;

namespace {

// The six textures of a cube, with its alternates as its state asks.
Textures cube_textures(const Block& block, kv_core::block::StateId state) {
  Textures textures = block.face_textures;
  const auto& alternates = block.extra_textures;
  // Without alternates, every state shows the plain face textures.
  if (alternates.empty()) return textures;
  const auto sides = [&](TextureId texture) { std::fill(textures.begin() + 2, textures.end(), texture); };
  if (block.has_tag("by_power")) {
    const std::uint8_t power = block.get(state, Prop::power);
    // With four alternates, power 3 puts alternates[3] on all four sides; a power past the list
    // leaves the sides plain.
    if (power < alternates.size()) sides(alternates[power]);
  } else if (block.has_tag("channels")) {
    const std::uint8_t variant = block.get(state, Prop::variant);
    if (variant < alternates.size()) textures[1] = alternates[variant];
    // The variant picks the top texture, and a lit state puts the last alternate on the sides.
    if (block.get_bool(state, Prop::lit)) sides(alternates.back());
  } else if (block.get_bool(state, Prop::lit)) {
    // A lit block of one texture switches every face to the last alternate; otherwise only the
    // north face switches.
    const bool one_texture = std::all_of(textures.begin(), textures.end(), [&](TextureId t) { return t == textures[0]; });
    if (one_texture) {
      textures.fill(alternates.back());
    } else {
      textures[2] = alternates.back();
    }
  } else if (block.get_bool(state, Prop::powered)) {
    // A powered block switches only its south face.
    textures[3] = alternates.back();
  }
  return textures;
}

}  // namespace

void cube(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  box(quads, {{0, 0, 0}, {16, 16, 16}}, cube_textures(block, context.state));
  if (block.overlay_texture != 0) {
    for (const int face : {3, 4, 2, 5}) {  // south, west, north, east
      box(quads, {{0, 0, 0}, {16, 16, 16}}, one_texture(block.overlay_texture), {.faces = face_bit(face)});
      // Each overlay quad is flagged so that tint_pass tints it. The single-face mask makes
      // quads.back() the quad just added.
      quads.back().flags |= quad::flag::overlay;
    }
  }

  // added includes the overlay quads, so they turn with the cube.
  const std::span<quad::Quad> added = std::span(quads).subspan(first);
  if (block.shape.kind == ShapeKind::pillar) {
    // Axis 0 leaves the cube unrotated; 2 and 1 turn it 90 about x and about z.
    const std::uint8_t axis = block.get(context.state, Prop::axis);
    if (axis == 2) rotate(added, 90, {1, 0, 0});
    if (axis == 1) rotate(added, 90, {0, 0, 1});
  } else if (block.has_prop(Prop::facing6)) {
    const std::uint8_t facing6 = block.get(context.state, Prop::facing6);
    // Matching north and east textures choose orient_up; differing ones choose orient_north.
    if (block.face_textures[2] == block.face_textures[5]) {
      orient_up(added, facing6);
    } else {
      orient_north(added, facing6);
    }
  } else {
    turn_by_facing(added, block, context.state);
  }
}

void default_box(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  float inset = 0;
  // Sizes are in pixels; kinds not named below keep a full-width box 6 pixels high.
  float height = 6;
  switch (block.shape.kind) {
    case ShapeKind::tilled:
      height = 15;
      break;
    case ShapeKind::carpet:
      height = 1;
      break;
    case ShapeKind::layer:
      // Layers 0 through 7 give heights 2 through 16; for example, layers 3 gives (3 + 1) * 2 = 8.
      height = static_cast<float>((block.get(context.state, Prop::layers) + 1) * 2);
      break;
    case ShapeKind::pressure_plate: {
      // A plate counts as pressed when powered or at any nonzero power, and then stands half a
      // pixel high.
      const bool pressed = block.get_bool(context.state, Prop::powered) || block.get(context.state, Prop::power) != 0;
      inset = 1;
      height = pressed ? 0.5f : 1.0f;
      break;
    }
    default:
      break;
  }
  // Only a daylight sensor with a nonzero mode swaps its top for the first alternate.
  const bool inverted = block.shape.kind == ShapeKind::daylight_sensor && block.get(context.state, Prop::mode) != 0;
  box(quads, {{inset, 0, inset}, {16 - inset, height, 16 - inset}}, default_textures(block, inverted));
}

void stairs(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  // outline gives boxes in block units, scaled to pixels below. The first box is taken as the slab
  // part and later ones as steps.
  const auto boxes = kv_core::shapes::outline(context.registry, context.source, context.pos, context.state);
  // A step leaves out the face it shares with the slab part.
  const std::uint8_t shared = block.get(context.state, Prop::half) == 1 ? face_bit(1) : face_bit(0);
  bool slab_part = true;
  for (const kv_core::shapes::ShapeBox& part : boxes) {
    // With half 1 the steps lose their up face, otherwise their down face; the slab keeps all six.
    const std::uint8_t faces = slab_part ? all_faces : static_cast<std::uint8_t>(all_faces & ~shared);
    box(quads, {part.min * 16.0f, part.max * 16.0f}, block_textures(block), {.faces = faces});
    slab_part = false;
  }
}

void piston(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const bool extended = block.get_bool(context.state, Prop::extended);
  // An extended base is 12 pixels high with the first alternate on top; a retracted one is a full
  // cube with the side texture on top.
  const TextureId up = extended ? first_alternate(block) : side_texture(block);
  box(quads, {{0, 0, 0}, {16, extended ? 12.0f : 16.0f, 16}}, piston_textures(block, up));
  orient_up(std::span(quads).subspan(first), block.get(context.state, Prop::facing6));
}

void piston_head(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  // The alternate top needs a nonzero mode and at least one alternate.
  const bool alternate = block.get(context.state, Prop::mode) != 0 && !block.extra_textures.empty();
  box(quads, {{0, 12, 0}, {16, 16, 16}}, piston_textures(block, alternate ? first_alternate(block) : side_texture(block)));
  // The arm: the strip u 0..16, v 0..4 laid along it.
  for (const int face : {3, 4, 2, 5}) {  // south, west, north, east
    // The arm reaches 4 pixels below the cell and wears face texture 5.
    box(quads, {{6, -4, 6}, {10, 12, 10}}, one_texture(block.face_textures[5]), {.faces = face_bit(face)});
    // The arm's 4-pixel width maps to v 0..0.25 and its 16-pixel length to u 0..1, replacing the
    // projected coordinates.
    quads.back().uv = {glm::vec2(0, 0), glm::vec2(0, 0.25f), glm::vec2(1, 0.25f), glm::vec2(1, 0)};
  }
  orient_up(std::span(quads).subspan(first), block.get(context.state, Prop::facing6));
}

void hopper(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const Textures top = one_texture(block.face_textures[1]);
  const Textures outside = one_texture(side_texture(block));
  const Textures inside = one_texture(first_alternate(block));
  constexpr std::uint8_t up = face_bit(1);

  // The outer shell leaves out its up face so the rim and the basin show.
  box(quads, {{0, 10, 0}, {16, 16, 16}}, outside, {.faces = all_faces & ~up});
  // Four zero-height up faces at y 16 form a 2-pixel rim around the 12-pixel opening.
  for (const PixelBox rim : {PixelBox{{0, 16, 0}, {16, 16, 2}}, PixelBox{{0, 16, 14}, {16, 16, 16}},
                             PixelBox{{0, 16, 2}, {2, 16, 14}}, PixelBox{{14, 16, 2}, {16, 16, 14}}}) {
    box(quads, rim, top, {.faces = up});
  }
  // The basin floor sits 5 pixels below the rim, and the four zero-thickness walls face inward.
  box(quads, {{2, 11, 2}, {14, 11, 14}}, inside, {.faces = up});
  box(quads, {{2, 11, 2}, {14, 16, 2}}, inside, {.faces = face_bit(3)});    // z 2, facing south
  box(quads, {{2, 11, 14}, {14, 16, 14}}, inside, {.faces = face_bit(2)});  // z 14, facing north
  box(quads, {{2, 11, 2}, {2, 16, 14}}, inside, {.faces = face_bit(5)});    // x 2, facing east
  box(quads, {{14, 11, 2}, {14, 16, 14}}, inside, {.faces = face_bit(4)});  // x 14, facing west
  box(quads, {{4, 4, 4}, {12, 10, 12}}, outside);

  const std::uint8_t facing6 = block.get(context.state, Prop::facing6);
  // facing6 0 or 1 gives a spout straight down. Any other value builds a spout on the north side
  // and orients it by facing6.
  if (facing6 <= 1) {
    box(quads, {{6, 0, 6}, {10, 4, 10}}, outside);
  } else {
    const std::size_t spout = quads.size();
    box(quads, {{6, 4, 0}, {10, 8, 4}}, outside);
    orient_north(std::span(quads).subspan(spout), facing6);
  }
}

}  // namespace kv_render::mesh::shapes::cubes

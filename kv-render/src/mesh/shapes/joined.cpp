/*
 * Builds the quads for blocks that join their neighbours: fences, walls, fence gates and panes.
 * Each emitter appends boxes to the shared quad list and records the list's size first, so that
 * only its own new quads are turned or moved afterwards. Arms are drawn reaching toward the z 0
 * edge and then turned to each joined side. Joins come from kv_core in the order south, west,
 * north, east.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

namespace kv_render::mesh::shapes::joined {

using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::math::Face;

namespace {

// Quarter turns that carry an arm drawn toward north to each side, in the
// order of the joins: south, west, north, east.
constexpr int side_turns[4] = {2, 3, 0, 1};

// Passes the block's own shape kind to kv_core along with the source and position; the four
// results are indexed south, west, north, east.
kv_core::shapes::Joins joins_of(const ShapeContext& context) {
  return kv_core::shapes::connections(context.registry, context.source, context.pos, context.block.shape.kind);
}

// Appends the boxes, then turns the quads they made toward each joined side.
void arms(const ShapeContext& context, const kv_core::shapes::Joins& joins, std::vector<quad::Quad>& quads,
          std::initializer_list<PixelBox> boxes) {
  // Each joined side gets a fresh copy of every box. Recording first before appending keeps
  // earlier quads, such as the post, out of the turn. With south and east joined, two copies are
  // made and turned 2 and 1 quarter turns.
  for (std::size_t side = 0; side < 4; ++side) {
    if (!joins[side]) continue;
    const std::size_t first = quads.size();
    for (const PixelBox& part : boxes) box(quads, part, block_textures(context.block));
    turn(std::span(quads).subspan(first), side_turns[side]);
  }
}

// True when the block in the cell across face has the wall shape kind, looked up through the
// registry.
bool is_wall(const ShapeContext& context, Face face) {
  const auto state = context.source.block_at(kv_core::math::neighbour(context.pos, face));
  return context.registry.block_of(state).shape.kind == ShapeKind::wall;
}

}  // namespace

void fence(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  // The post is 4 pixels square and full height. The two rails run from the z 0 edge to the post
  // at z 6, at heights 12 to 15 and 6 to 9.
  box(quads, {{6, 0, 6}, {10, 16, 10}}, block_textures(context.block));
  arms(context, joins_of(context), quads, {{{7, 12, 0}, {9, 15, 6}}, {{7, 6, 0}, {9, 9, 6}}});
}

void wall(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const auto joins = joins_of(context);
  // A straight run needs exactly the two opposite sides joined; a third join, a lone join or no
  // join makes both flags false.
  const bool north_south = joins == kv_core::shapes::Joins{true, false, true, false};
  const bool west_east = joins == kv_core::shapes::Joins{false, true, false, true};
  const bool air_above = context.source.block_at(context.pos + kv_core::math::BlockPos(0, 1, 0)) == 0;
  // The tall post is dropped only for a straight run with state 0 above; a corner, an end or a
  // crossing keeps it, and so does any other state above.
  if (!((north_south || west_east) && air_above)) box(quads, {{4, 0, 4}, {12, 16, 12}}, block_textures(context.block));
  // Each arm is 6 pixels wide and 14 high and reaches from the edge to the centre at z 8.
  arms(context, joins, quads, {{{5, 0, 0}, {11, 14, 8}}});
}

void fence_gate(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  static const PixelBox posts[] = {{{0, 5, 7}, {2, 16, 9}}, {{14, 5, 7}, {16, 16, 9}}};
  static const PixelBox closed[] = {{{6, 6, 7}, {8, 15, 9}},   {{8, 6, 7}, {10, 15, 9}},
                                        {{2, 6, 7}, {6, 9, 9}},    {{2, 12, 7}, {6, 15, 9}},
                                        {{10, 6, 7}, {14, 9, 9}},  {{10, 12, 7}, {14, 15, 9}}};
  static const PixelBox open[] = {{{0, 6, 1}, {2, 15, 3}},   {{14, 6, 1}, {16, 15, 3}},
                                      {{0, 6, 3}, {2, 9, 7}},    {{0, 12, 3}, {2, 15, 7}},
                                      {{14, 6, 3}, {16, 9, 7}},  {{14, 12, 3}, {16, 15, 7}}};
  const Block& block = context.block;
  const std::size_t first = quads.size();
  for (const PixelBox& part : posts) box(quads, part, block_textures(block));
  // The open prop picks six pieces that lie across the cell at z 7 to 9 when closed, or six swung
  // back beside the posts at z 1 to 7 when open.
  for (const PixelBox& part : block.get_bool(context.state, Prop::open) ? open : closed) {
    box(quads, part, block_textures(block));
  }
  // The span covers the posts and the bars alike, so the lowering and the turn below move the
  // whole gate together.
  const std::span<quad::Quad> added = std::span(quads).subspan(first);

  // Between walls the gate sits lower, level with them. Its sides lie across
  // the facing: east of a north-facing gate first, then west.
  const std::uint8_t facing = block.get(context.state, Prop::facing) % 4;
  static constexpr Face first_side[4] = {Face::west, Face::north, Face::east, Face::south};  // south, west, north, east
  const Face side = first_side[facing];
  // A wall on either side across the gate's width lowers the gate by 3 pixels. Its faces then
  // leave the cell's boundary, so none of them is culled against a neighbour.
  if (is_wall(context, side) || is_wall(context, side.opposite())) {
    for (quad::Quad& quad : added) {
      offset_corners(quad.corners, {0, -0.1875f, 0});
      quad.cull_face = quad::never_culled;
    }
  }
  // facing ^ 2 adds two quarter turns mod 4: facing 2 gives no turn, so the pieces are laid out
  // for that facing, and facing 0 gives 2.
  turn(added, facing ^ 2);
}

void pane(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  // Glass is the side texture for the broad faces; face texture 1 serves the thin edges and the
  // post.
  const Textures glass = one_texture(side_texture(block));
  const Textures edge = one_texture(block.face_textures[1]);
  const auto joins = joins_of(context);

  // The post: its bottom and top, and its sides toward the sides not joined.
  std::uint8_t post = face_bit(0) | face_bit(1);
  for (std::size_t side = 0; side < 4; ++side) {
    // A joined side's arm covers that face of the post, so only unjoined sides get one. With no
    // joins the post shows all six faces.
    if (!joins[side]) post |= face_bit(Face::from_facing(static_cast<std::uint8_t>(side)).index());
  }
  box(quads, {{7, 0, 7}, {9, 16, 9}}, edge, {.faces = post});

  // One arm from the z 0 edge to the post's face at z 7, 2 pixels thick. Its end faces are never
  // drawn.
  const PixelBox arm{{7, 0, 0}, {9, 16, 7}};
  for (std::size_t side = 0; side < 4; ++side) {
    if (!joins[side]) continue;
    const std::size_t first = quads.size();
    // Each face is a separate box call so the textures can differ: glass on faces 4 and 5, edge
    // texture on faces 1 and 0.
    box(quads, arm, glass, {.faces = face_bit(4)});
    box(quads, arm, glass, {.faces = face_bit(5)});
    box(quads, arm, edge, {.faces = face_bit(1)});
    box(quads, arm, edge, {.faces = face_bit(0)});
    turn(std::span(quads).subspan(first), side_turns[side]);
  }
}

}  // namespace kv_render::mesh::shapes::joined

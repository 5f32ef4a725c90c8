#pragma once

// The shape emitters the dispatch calls, and its two passes over the quads
// an emitter added.

#include "kv_core/model.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/mesh/shapes.hpp"

#include <glm/vec2.hpp>

namespace kv_render::mesh::shapes {

// Whether the block's quads are built afresh at their place in every mesh:
// shapes that read their neighbours or their block entity. Woven designs
// (shape "woven" whatever its tags, and woven blocks of any shape) read the
// entity: a cached copy would show whichever design met the state first.
// Every other shape is built once per state, away from its neighbours.
bool rebuilt(const kv_core::block::Block& block);

// Sets each quad's light face from its normal and keeps a cull face only for
// a one-sided quad inside the cell that lies on its face.
void face_pass(std::span<quad::Quad> quads);
// Stamps the block's tint on untinted quads; with an overlay, only on quads
// lit from above and overlay quads.
void tint_pass(std::span<quad::Quad> quads, const kv_core::block::Block& block);

// The bit of one face in a box style's face mask.
constexpr std::uint8_t face_bit(int face) { return static_cast<std::uint8_t>(1u << face); }

void slab(const ShapeContext& context, std::vector<quad::Quad>& quads);

namespace cubes {
void cube(const ShapeContext& context, std::vector<quad::Quad>& quads);
void default_box(const ShapeContext& context, std::vector<quad::Quad>& quads);
void stairs(const ShapeContext& context, std::vector<quad::Quad>& quads);
void piston(const ShapeContext& context, std::vector<quad::Quad>& quads);
void piston_head(const ShapeContext& context, std::vector<quad::Quad>& quads);
void hopper(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace cubes

namespace joined {
void fence(const ShapeContext& context, std::vector<quad::Quad>& quads);
void fence_gate(const ShapeContext& context, std::vector<quad::Quad>& quads);
void wall(const ShapeContext& context, std::vector<quad::Quad>& quads);
void pane(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace joined

// Turns the quads by the block's horizontal facing: (facing AND 3) XOR 2
// quarter turns, so that a model drawn facing north faces its way; none
// without a facing.
void turn_by_facing(std::span<quad::Quad> quads, const kv_core::block::Block& block, kv_core::block::StateId state);
// A side a quarter turn clockwise seen from above: north → east → south →
// west → north; and back.
constexpr kv_core::math::Face clockwise(kv_core::math::Face side) {
  using enum kv_core::math::Face::Value;
  return side == north ? east : side == east ? south : side == south ? west : north;
}
constexpr kv_core::math::Face counter_clockwise(kv_core::math::Face side) {
  using enum kv_core::math::Face::Value;
  return side == north ? west : side == west ? south : side == south ? east : north;
}

// The block's alternate texture `index`, or its side texture past the list.
kv_core::block::TextureId alternate(const kv_core::block::Block& block, std::size_t index);

// Texture coordinates over the whole texture, corner by corner.
inline constexpr std::array<glm::vec2, 4> whole_texture{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1),
                                                         glm::vec2(0, 1)};

// A quad of the given corners, coordinates, texture and flags.
inline quad::Quad flagged_quad(const Corners& corners, const std::array<glm::vec2, 4>& uv,
                               kv_core::block::TextureId texture, std::uint8_t flags) {
  quad::Quad quad = quad::Quad::make(corners, uv, texture);
  quad.flags = flags;
  return quad;
}

// The quads an emitter added since `first`.
inline std::span<quad::Quad> added_since(std::vector<quad::Quad>& quads, std::size_t first) {
  return std::span(quads).subspan(first);
}

namespace plants {
// Two crossing quads from corner to corner, `inset` pixels in from the
// corners, from `y0` to `y1` pixels; double-sided, flat and unshaded.
void cross_pair(std::vector<quad::Quad>& quads, kv_core::block::TextureId texture, float inset, float y0, float y1);
// How far a plant in the world at `pos` stands off its cell's centre.
glm::vec3 plant_offset(const kv_core::block::Block& block, kv_core::math::BlockPos pos);
// Whether the block's quads at a place are its quads drawn alone moved by
// moved_by, every one flat-lit and never culled: crossed plants but fire.
bool moved_alone(const kv_core::block::Block& block);
// How far such a block's quads at `pos` in the world are moved.
glm::vec3 moved_by(const kv_core::block::Block& block, kv_core::math::BlockPos pos);

void cross(const ShapeContext& context, std::vector<quad::Quad>& quads);
void crop(const ShapeContext& context, std::vector<quad::Quad>& quads);
void flat(const ShapeContext& context, std::vector<quad::Quad>& quads);
void ladder(const ShapeContext& context, std::vector<quad::Quad>& quads);  // ladders and vines
void flower_pot(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace plants

namespace furniture {
// A box of one texture whose two faces across its thinnest axis are
// projected and whose other four show the rectangle of their own size.
void thin_box(std::vector<quad::Quad>& quads, const PixelBox& box, kv_core::block::TextureId texture);
// The quads of a block model's elements.
void model_boxes(std::span<const kv_core::model::Element> elements, std::vector<quad::Quad>& quads);

void door(const ShapeContext& context, std::vector<quad::Quad>& quads);
void trapdoor(const ShapeContext& context, std::vector<quad::Quad>& quads);
void bed(const ShapeContext& context, std::vector<quad::Quad>& quads);
void cake(const ShapeContext& context, std::vector<quad::Quad>& quads);
void sign(const ShapeContext& context, std::vector<quad::Quad>& quads);
void model(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace furniture

namespace woven {
// Whether the neighbour toward `direction` (a face) continues the same
// woven piece: the same block with the same facing and face.
bool same_piece(const ShapeContext& context, kv_core::math::Face direction);
// The design with every row reversed.
kv_core::weave::Design mirror_design(const kv_core::weave::Design& design);

void carpet(const ShapeContext& context, std::vector<quad::Quad>& quads);
void woven(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace woven

namespace redstone {
// One redstone torch post of height `height` pixels at (x, z) pixels; nothing
// when the registry has no "redstone_torch".
void signal_torch(const kv_core::registry::Registry& registry, float x, float z, bool lit,
                  std::vector<quad::Quad>& quads, float height);

void button(const ShapeContext& context, std::vector<quad::Quad>& quads);
void lever(const ShapeContext& context, std::vector<quad::Quad>& quads);
void rail(const ShapeContext& context, std::vector<quad::Quad>& quads);
void wire(const ShapeContext& context, std::vector<quad::Quad>& quads);
void repeater(const ShapeContext& context, std::vector<quad::Quad>& quads);
void comparator(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace redstone

namespace lamps {
// Where the candles of a `count` value stand: their (x, z) in pixels.
std::span<const glm::vec2> candle_spots(std::uint8_t count);

void torch(const ShapeContext& context, std::vector<quad::Quad>& quads);
void lantern(const ShapeContext& context, std::vector<quad::Quad>& quads);
void candle(const ShapeContext& context, std::vector<quad::Quad>& quads);
void chain(const ShapeContext& context, std::vector<quad::Quad>& quads);
void portal(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace lamps

}  // namespace kv_render::mesh::shapes

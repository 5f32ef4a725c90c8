/*
 * Builds quads for plants and other blocks drawn as thin sheets: crossed plants, fire, crops, flat
 * pads, ladders and vines, and flower pots with their contents. Most quads are flat, unshaded and
 * double sided, made by cross_pair or by plain over the whole texture. Flowers and replaceable
 * plants are shifted by plant_offset, a hash of the column's x and z, and moved_by gives that same
 * shift to callers. cross and flower_pot record the list size first, so the shift, scaling or tint
 * touch only their own quads.
 */
#include "emitters.hpp"
#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"

#include <algorithm>

namespace kv_render::mesh::shapes::plants {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::TextureId;

namespace {

// A quad over the whole texture.
quad::Quad plain(const Corners& corners, TextureId texture, std::uint8_t flags) {
  return flagged_quad(corners, whole_texture, texture, flags);
}

// The head of a tall flower's upper half: a square tilted 22.5° from upright,
// seen from the front and the back.
void flower_head(std::vector<quad::Quad>& quads, const Block& block) {
  // Fixed edge points in x and y; the head spans z 0 to 1, and its top edge reaches above the
  // cell, at y about 1.15.
  constexpr vec2 top(0.37115827f, 1.1494398f);
  constexpr vec2 bottom(0.75384176f, 0.22556025f);
  const auto at = [](vec2 edge, float z) { return vec3(edge.x, edge.y, z); };
  constexpr std::uint8_t flags = quad::flag::flat | quad::flag::no_shade;
  quads.push_back(plain({at(top, 1), at(top, 0), at(bottom, 0), at(bottom, 1)}, block.extra_textures[0], flags));
  // The back uses extra_textures[2] and lists its corners in reverse. Its uv is reversed in u as
  // well, so each point of the plane gets the same u in both quads.
  quad::Quad back = plain({at(top, 0), at(top, 1), at(bottom, 1), at(bottom, 0)}, block.extra_textures[2], flags);
  back.uv = {vec2(1, 0), vec2(0, 0), vec2(0, 1), vec2(1, 1)};
  quads.push_back(back);
}

// Fire: two crossing sheets and a wall just inside each side, all glowing.
void fire(std::vector<quad::Quad>& quads, TextureId texture) {
  const std::size_t first = quads.size();
  // The crossing sheets span the whole cell and rise to 20/16.
  cross_pair(quads, texture, 0, 0, 20);
  constexpr float y = 18.0f / 16, z = 0.025f;
  // A wall 18/16 tall just inside the z 0 edge. It is copied four times and turned k quarter
  // turns, so one stands inside each side.
  const quad::Quad wall = plain({vec3(0, y, z), vec3(1, y, z), vec3(1, 0, z), vec3(0, 0, z)}, texture, 15);
  for (int k = 0; k < 4; ++k) {
    quads.push_back(wall);
    turn(std::span(quads).last(1), k);
  }
  // Glow and no_shade are added on top of whatever flags each quad was made with.
  for (quad::Quad& quad : added_since(quads, first)) quad.flags |= quad::flag::glow | quad::flag::no_shade;
}

// Flowers, and plants that may be replaced in place, stand a little off
// their cell's centre, by a hash of the column so that every mesh agrees.
bool stands_off(const Block& block) {
  const bool loose = (block.flags & kv_core::block::flag::replaceable) != 0;
  // Replaceable is read from the block's flag bits; a plant tag alone is not enough, while a
  // flower tag always is.
  return block.has_tag("flower") || (block.has_tag("plant") && loose);
}

}  // namespace

bool moved_alone(const Block& block) {
  // The move may turn a quad's light face, which picks its tint only under an overlay.
  const bool tint_fixed = block.tint == kv_core::block::Tint::none || block.overlay_texture == 0;
  // True only for cross-shaped blocks other than fire whose tint does not depend on the light
  // face.
  return block.shape.kind == ShapeKind::cross && block.name != "fire" && tint_fixed;
}

vec3 moved_by(const Block& block, kv_core::math::BlockPos pos) {
  // Zero for blocks that do not stand off; otherwise the same hash offset that cross applies in
  // the world.
  return stands_off(block) ? plant_offset(block, pos) : vec3(0);
}

vec3 plant_offset(const Block& block, kv_core::math::BlockPos pos) {
  // Unsigned throughout, so that the products wrap and >> shifts in zeros.
  std::uint32_t f =
      (static_cast<std::uint32_t>(pos.x) * 0x9E3779B9u) ^ (static_cast<std::uint32_t>(pos.z) * 0x85EBCA6Bu);
  // Folds the high bits into the low ones, then multiplies again to spread them before the 4-bit
  // fields are read.
  f ^= f >> 15;
  f *= 0x2C1B3C6Du;
  // Reads one 4-bit field and scales 0..15 to 0..1. The fields at bits 0, 4 and 8 give x, z and
  // the sink.
  const auto sixteenth = [&](int shift) { return static_cast<float>((f >> shift) & 15) / 15.0f; };
  const bool sinks = !block.has_prop(Prop::half) && (block.flags & kv_core::block::flag::replaceable) != 0;
  // x and z shift by up to 0.15 either way: a field of 0 gives -0.15 and a field of 15 gives
  // +0.15. A replaceable block with no half prop also sinks by up to 0.15; any other block keeps y
  // at 0.
  return {(sixteenth(0) - 0.5f) * 0.3f, sinks ? -sixteenth(8) * 0.15f : 0.0f, (sixteenth(4) - 0.5f) * 0.3f};
}

void cross_pair(std::vector<quad::Quad>& quads, TextureId texture, float inset, float y0, float y1) {
  // Inset and heights are in pixels. Inset 0.8 runs the diagonals from 0.05 to 0.95 across the
  // cell.
  const float b = inset / 16, e = 1 - b, bottom = y0 / 16, top = y1 / 16;
  constexpr std::uint8_t flags = quad::flag::flat | quad::flag::no_shade | quad::flag::double_sided;
  // The two diagonals of the cell: corner (b, b) to (e, e), and corner (e, b) to (b, e).
  quads.push_back(plain({vec3(b, top, b), vec3(e, top, e), vec3(e, bottom, e), vec3(b, bottom, b)}, texture, flags));
  quads.push_back(plain({vec3(e, top, b), vec3(b, top, e), vec3(b, bottom, e), vec3(e, bottom, b)}, texture, flags));
}

void cross(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const std::size_t first = quads.size();
  const std::size_t alternates = block.extra_textures.size();
  const bool upper = block.get(context.state, Prop::half) == 1;
  const TextureId texture =
      !upper || alternates == 0 ? side_texture(block) : block.extra_textures[alternates > 2 ? 1 : 0];
  // Fire uses the texture chosen above and never gets the plant offset.
  if (block.name == "fire") return fire(quads, texture);

  cross_pair(quads, texture, 0.8f, 0, 16);
  // Only an upper half with at least three alternates gets the tilted head, which draws with
  // alternates 0 and 2.
  if (upper && alternates > 2) flower_head(quads, block);
  // The offset is applied only when in_world is set. It moves the head along with the stalk, since
  // both were added after first.
  if (context.in_world && stands_off(block)) {
    const vec3 offset = plant_offset(block, context.pos);
    for (quad::Quad& quad : added_since(quads, first)) offset_corners(quad.corners, offset);
  }
}

void crop(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  const auto& alternates = block.extra_textures;
  // Age picks the alternate, clamped to the last one: age 7 with four alternates uses index 3.
  // With no alternates the side texture is used.
  const TextureId texture =
      alternates.empty()
          ? side_texture(block)
          : alternates[std::min<std::size_t>(block.get(context.state, Prop::age), alternates.size() - 1)];
  // The sheets sink one pixel below the cell and stop one pixel short of its top.
  constexpr float top = 15.0f / 16, bottom = -1.0f / 16;
  constexpr std::uint8_t flags = quad::flag::flat | quad::flag::no_shade | quad::flag::double_sided;
  // Two planes across x and two across z, at 4/16 and 12/16, form a hash pattern.
  for (const float a : {4.0f / 16, 12.0f / 16}) {
    quads.push_back(plain({vec3(a, top, 0), vec3(a, top, 1), vec3(a, bottom, 1), vec3(a, bottom, 0)}, texture, flags));
    quads.push_back(plain({vec3(1, top, a), vec3(0, top, a), vec3(0, bottom, a), vec3(1, bottom, a)}, texture, flags));
  }
}

void flat(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const auto below = context.source.block_at(context.pos + kv_core::math::BlockPos(0, -1, 0));
  const bool on_fluid = context.registry.block_of(below).shape.kind == ShapeKind::fluid;
  // On a fluid it lies on the surface, which is a ninth below the cell's top.
  const float h = on_fluid ? 1.0f / 64 - 1.0f / 9 : 1.0f / 64;
  quads.push_back(plain({vec3(0, h, 0), vec3(1, h, 0), vec3(1, h, 1), vec3(0, h, 1)}, side_texture(context.block),
                        quad::flag::flat | quad::flag::double_sided));
}

void ladder(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  const Block& block = context.block;
  // A vine sits at 0.95 and a ladder at 15/16. Both are drawn near the far z side and then turned
  // by facing.
  const float z = block.shape.kind == ShapeKind::vine ? 0.95f : 15.0f / 16;
  quads.push_back(plain({vec3(1, 1, z), vec3(0, 1, z), vec3(0, 0, z), vec3(1, 0, z)}, side_texture(block),
                        quad::flag::flat | quad::flag::double_sided));
  // Only the quad just pushed is turned.
  turn_by_facing(std::span(quads).last(1), block, context.state);
}

void flower_pot(const ShapeContext& context, std::vector<quad::Quad>& quads) {
  box(quads, {{5, 0, 5}, {11, 6, 11}}, one_texture(side_texture(context.block)), {.layout = Layout::flower_pot});

  // With no block entity, or one that is not a FlowerPot, only the empty pot is drawn; a content
  // name the registry does not know stops there too.
  const auto* pot = context.entity ? std::get_if<kv_core::blockentity::FlowerPot>(context.entity) : nullptr;
  if (!pot) return;
  const auto& registry = context.registry;
  const auto id = registry.block_id(pot->content);
  if (!id) return;
  const Block& plant = registry.blocks[*id];
  const std::size_t first = quads.size();
  switch (plant.shape.kind) {
    case ShapeKind::cross:
    case ShapeKind::crop:
      // Crossed plants shrink to a 3-pixel inset and stand from 5 to 17 pixels, starting just
      // below the pot's rim at 6.
      cross_pair(quads, side_texture(plant), 3, 5, 17);
      break;
    case ShapeKind::model: {
      // A model index past the registry's list draws nothing more and returns before the tint
      // step.
      if (plant.shape.model >= registry.models.size()) return;
      furniture::model_boxes(registry.models[plant.shape.model].elements, quads);
      // A small copy resting on the pot's rim.
      for (quad::Quad& quad : added_since(quads, first)) {
        // Scales by 0.375 about the centre in x and z and lifts by 0.375, the pot's height of
        // 6/16. For example, a corner at y 1 lands at 0.75.
        for (vec3& c : quad.corners)
          c = vec3((c.x - 0.5f) * 0.375f + 0.5f, c.y * 0.375f + 0.375f, (c.z - 0.5f) * 0.375f + 0.5f);
        quad.flags |= quad::flag::flat;
      }
      break;
    }
    default:
      // Any other shape becomes a box above the pot, 4 pixels square and 8 tall.
      box(quads, {{6, 6, 6}, {10, 14, 10}}, block_textures(plant), {.layout = Layout::potted_plant});
      break;
  }
  // Every quad added after the pot takes the plant's tint, cast to a byte; the pot itself keeps
  // its own.
  for (quad::Quad& quad : added_since(quads, first)) quad.tint = static_cast<std::uint8_t>(plant.tint);
}

}  // namespace kv_render::mesh::shapes::plants

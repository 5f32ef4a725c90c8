#pragma once

// What is drawn on and around blocks besides the terrain: paint on block
// faces, the frame of the paint pixel under the cursor, the cracks of a block
// being broken, the targeted block's outline, selection boxes, and items shown
// at blocks (previews of blocks about to be placed, or the items themselves).
// The scene pass calls each once a world frame, in that order; none keeps
// state.
//
// Faces are block faces, 0 down, 1 up, 2 north, 3 south, 4 west, 5 east. A
// point (x, y, z) of a block has face-local (u, v) on each face:
//   down (x, 1 - z), up (x, z), north (1 - x, 1 - y), south (x, 1 - y),
//   west (z, 1 - y), east (1 - z, 1 - y).
//
//   blockpaint::draw(painter, *view.paint_map);
//   blockpaint::outline_block(painter, renderer.outlines, target, width);

#include "kv_core/color.hpp"
#include "kv_core/math.hpp"
#include "kv_core/shapes.hpp"
#include "kv_render/overlays.hpp"
#include "kv_render/pipelines.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::blockpaint {

using kv_core::math::BlockPos;

inline constexpr float paint_reach = 48;              // blocks from the camera to a painted block's centre
inline constexpr std::size_t paint_quad_limit = 30000;  // a frame's paint stops after the block crossing it
inline constexpr std::size_t block_item_limit = 4096;   // block items, and so previews, looked at a frame

// The paint colours by index 1..24 ("white" to "pink"); index 0 is unpainted.
extern const std::array<kv_core::Color, 25> palette;

// A painted block near enough to draw: the distance from the camera to its
// centre, and its position.
struct NearBlock {
  float distance = 0;
  BlockPos pos{0};
};

// Four face-local points in sixteenths of a block (0..16 spans the face).
using Patch = std::array<glm::vec2, 4>;

// Where the face-local point (u, v) lies on the shape made of `boxes` seen
// from face `face`: the plane coordinate of the outermost box covering it
// (ends included), or none when no box covers it or the face is past 5.
std::optional<float> face_depth(std::span<const kv_core::shapes::ShapeBox> boxes, std::uint8_t face, float u,
                                float v);

// The painted blocks whose centre lies less than `paint_reach` from the
// camera and whose box of side 2 about the centre the frustum sees, in the
// map's order.
std::vector<NearBlock> in_view(const overlays::PaintMap& map, const paint::Painter& painter);

// The patch's points on face `face` (a face past 5 as 5) of the block whose
// camera-relative base corner is `base`, on the plane `d` blocks from the base
// along the face's axis, each moved by `offset`; in the patch's order.
std::array<glm::vec3, 4> patch_corners(const Patch& patch, glm::vec3 base, std::uint8_t face, float d,
                                       glm::vec3 offset);

// Painted pixels, merged into runs along their rows, on the blocks' true
// shape: into the "world things" batch, nearest block first.
void draw(paint::Painter& painter, const overlays::PaintMap& map);

// The frame around the paint pixel under the cursor.
void paint_cursor(paint::Painter& painter, const overlays::PaintCursor& cursor);

// The crack stage of `progress` (0..1) over every face of the block's shape.
void draw_cracks(paint::Painter& painter, BlockPos pos, float progress);

// The edges of the block's shape as outline ribbons `width` pixels wide.
void outline_block(const paint::Painter& painter, std::vector<pipelines::LineVertex>& lines, BlockPos pos,
                   float width);

// One selection box: its edges on both outline lists (faint on the hidden
// one) and its faces, faintly, into the "overlays" batch.
void draw_selection(paint::Painter& painter, std::vector<pipelines::LineVertex>& outlines,
                    std::vector<pipelines::LineVertex>& hidden_outlines, const overlays::SelectionBox& box,
                    float width);

// The 12 edges of the camera-relative box `low`..`high`, four vertices each:
// for corners 0..7 (bit 0 x, bit 1 y, bit 2 z at the high side) the edges
// along x, y, z leaving the corner on its low side.
void box_edges(std::vector<pipelines::LineVertex>& lines, glm::vec3 low, glm::vec3 high, kv_core::Color color,
               float width);

// Pulsing translucent blocks, only their front-most surface coloured.
void draw_previews(paint::Painter& painter, std::span<const overlays::BlockPreview> previews);

// The first `block_item_limit` entries with a valid item: an item that places
// a block as the preview of that block; any other as its item model filling
// the block, into the "world things" batch.
void draw_block_items(paint::Painter& painter, std::span<const overlays::BlockItem> entries);

}  // namespace kv_render::blockpaint

#pragma once

// What a section shows beside its meshed faces, drawn every frame into the
// painter's "world things": sign texts in their dye, pistons and the blocks
// they push sliding between cells, pictures on their backing, lit candles'
// flickering flames, and the garments put on armour stands.
//
//   if (section.extras) paint::draw_extras(painter, section.pos * 16, *section.extras);

#include "kv_core/math.hpp"

namespace kv_render::mesh::extras {
struct Extras;
}

namespace kv_render::paint {

struct Painter;

// Signs, moving blocks, pictures, flames and stands, in that order. `origin`
// is the world block position of the section's first block, which the flames
// are placed from.
void draw_extras(Painter& painter, kv_core::math::BlockPos origin, const mesh::extras::Extras& extras);

}  // namespace kv_render::paint

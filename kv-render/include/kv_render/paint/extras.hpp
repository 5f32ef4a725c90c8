#pragma once

// What a section shows beside its meshed faces, drawn every frame into the
// painter's "world things": sign texts in their dye, pistons and the blocks
// they push sliding between cells, pictures on their backing, lit candles'
// flickering flames, and the garments put on armour stands.
//
//   paint::draw_extras(painter, section_position * 16, extras);  // each nearby section with any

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

#pragma once

// The sprite sheet: every small picture the renderer draws, packed into one
// atlas.

#include "kv_core/font.hpp"
#include "kv_core/pixel/image.hpp"

namespace kv_render::textures::sheet {

// A bitmap glyph as a picture as wide as the glyph and nine rows high: opaque
// white ink on transparent black.
kv_core::pixel::PxImage glyph_picture(const kv_core::font::Glyph& glyph);

}  // namespace kv_render::textures::sheet

#pragma once

// What a frame read back shows of the art's pictures.

#include "kv_core/color.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/renderer.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv_pictures {

kv_core::Color pixel_at(const kv_render::renderer::Picture& frame, std::uint32_t x, std::uint32_t y);
std::string shown(kv_core::Color colour);
// Each channel but alpha within `tolerance`.
bool near(kv_core::Color a, kv_core::Color b, int tolerance);

// One opaque pixel of an image paint's picture (its source part), as the art
// has it and as the frame shows it where the paint puts it.
struct ArtPixel {
  kv_core::Color art;
  kv_core::Color seen;
  float x = 0, y = 0;  // in GUI pixels
};

// The opaque pixels of the paint's picture, row by row; none for a picture
// the art lacks. `scale` is the frame's GUI scale.
std::vector<ArtPixel> art_pixels(const kv_render::renderer::Picture& frame, const kv_core::ui2d::Paint::Image& image,
                                 std::uint32_t scale);

// One line for each focus ring of the list that the frame does not show
// whole: a widget drawn after it covers part of it.
std::vector<std::string> hidden_focus_rings(const kv_render::renderer::Picture& frame,
                                            const kv_core::ui2d::DrawList& list, std::uint32_t scale);

// The first image paint of the picture in the list; null when none.
const kv_core::ui2d::Paint::Image* first_image(const kv_core::ui2d::DrawList& list, std::string_view picture);

}  // namespace kv_pictures

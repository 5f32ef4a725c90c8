#include "kinds.hpp"
#include "kv_core/color.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/text.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv_render::paint::section_extras {
namespace {

using kv_core::Color;

constexpr double sign_reach = 32;  // blocks from the sign's lowest corner
constexpr Color undyed_ink = Color::rgba(38, 28, 20);
constexpr float sign_pixel = 1.0f / 88;  // one font pixel on the sign, in blocks
constexpr float widest_line = 82;        // font pixels; wider lines are squeezed to it

// Where the lines sit: the first line's baseline is 20 font pixels above
// `base`, and the text lies `depth` into the cell from the side it faces.
struct SignPlacement {
  float base;
  float depth;
};
constexpr SignPlacement wall_sign{0.53125f, 0.872f};
constexpr SignPlacement standing_sign{0.75f, 0.4345f};

// The middle shade of the dye's ramp, opaque; the undyed ink for a dye past
// the sixteen or one the palette has no shades for.
Color sign_ink(const kv_core::pixel::Palette& palette, std::uint8_t dye) {
  if (dye >= kv_core::pixel::dye_names.size()) return undyed_ink;
  const auto ramp = palette.dyes.find(kv_core::pixel::dye_names[dye]);
  if (ramp == palette.dyes.end() || ramp->second.empty()) return undyed_ink;
  return ramp->second[ramp->second.size() / 2].with_alpha(255);
}

}  // namespace

void draw_signs(Painter& painter, std::span<const mesh::extras::SignText> signs) {
  const kv_core::font::Font& font = painter.renderer->font;
  const kv_core::pixel::Palette& palette = painter.mesher->registry().palette;
  const auto ticks = kv_core::numeric::saturate_cast<std::uint32_t>(std::trunc(painter.time * 20));
  const glm::dvec3 camera = painter.eye->position;
  std::vector<text::Glyph> glyphs;

  for (const mesh::extras::SignText& sign : signs) {
    const glm::dvec3 corner(sign.pos);
    if (!(glm::distance(corner, camera) <= sign_reach)) continue;
    const Color ink = sign_ink(palette, sign.dye);
    const SignPlacement place = sign.on_wall != 0 ? wall_sign : standing_sign;

    for (std::size_t i = 0; i < sign.lines.size(); ++i) {
      const std::string line = kv_core::lang::given(sign.lines[i]);
      const auto width = static_cast<float>(font.width(line));
      if (width < 1) continue;  // an empty line keeps its row
      glyphs.clear();
      text::lay_out_shadowed(font, *painter.sheet, {line, ink, ticks}, false, glyphs);

      const float squeeze = std::min(widest_line / width, 1.0f);
      const float baseline = place.base + (20 - 10 * static_cast<float>(i)) * sign_pixel;
      const auto point = [&](float x, float y) {
        const float across = 0.5f - squeeze * (x - width / 2) * sign_pixel;
        return relative(corner + glm::dvec3(on_side(sign.facing, across, baseline - y * sign_pixel, place.depth)),
                        camera);
      };
      for (const text::Glyph& glyph : glyphs) {
        const float top = glyph.y;
        const float bottom = glyph.y + glyph.h;
        const dynamic::Corners corners =
            dynamic::corners_of({point(glyph.x + glyph.slant, top), point(glyph.x + glyph.slant + glyph.w, top),
                                 point(glyph.x + glyph.w, bottom), point(glyph.x, bottom)});
        const dynamic::Style style{{dynamic::TextureKind::sheet}, glyph.color, sign.sky, sign.block, 0};
        painter.things->textured({}, corners, {glyph.tex_left, glyph.tex_top, glyph.tex_right, glyph.tex_bottom},
                                 style);
      }
    }
  }
}

}  // namespace kv_render::paint::section_extras

/*
 * Draws an entity's name tag into the name-tag batch: a translucent black plate and shadowed white
 * glyphs, laid out in text units on the camera's right and up axes around the anchor. Player tags
 * fade over the last 6 of 48 blocks and never shrink below one pixel per unit. Creature tags fade
 * with zoomed distance and with on-screen size. When sneaking, everything is depth-tested;
 * otherwise the plate shows through walls and the letters are drawn twice, a faint always-visible
 * pass under a full depth-tested one.
 */
#include "kv_render/entity/name_tag.hpp"

#include "kv_core/color.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/numeric.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/text.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kv_render::entity {
namespace {

using dynamic::Material;

constexpr float tag_reach = 48;          // blocks
constexpr float fade_length = 6;         // blocks, or zoomed blocks
constexpr float creature_reach = 20;     // zoomed blocks
constexpr float unit_focal = 1.428f;     // the focal scale of a 70° view: zoom 1
constexpr float least_readable = 0.8f;   // pixels per text unit where a creature's tag is gone
constexpr float readable_span = 0.24999994f;
constexpr float plate_opacity = 72;
constexpr float letter_lift = 0.004f;  // blocks toward the camera, off the plate

constexpr Material seen_through{0, 1, 2};  // no culling, alpha blend, depth test Always
constexpr Material depth_tested{0, 1, 1};  // ... GreaterEqual

constexpr std::uint8_t tag_flags = dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT;

// `opacity` (0..1) of `strength` (0..255), rounded half away from zero.
std::uint8_t alpha_of(float opacity, float strength) {
  return kv_core::numeric::saturate_cast<std::uint8_t>(std::round(opacity * strength));
}

}  // namespace

void name_tag(paint::Painter& painter, const glm::dvec3& anchor, std::string_view name, bool sneaking, bool player) {
  const camera::Eye& eye = *painter.eye;
  const glm::vec3 rel = paint::relative(anchor, eye.position);
  const float d = glm::length(rel);
  // The negated test also drops a NaN distance.
  if (!(d <= tag_reach)) return;

  const glm::mat4& view_proj = eye.view_proj;
  // This is the length of the projection's y row, a focal scale that grows as the view zooms in.
  // Divided by the 70° value it gives the zoom, floored at 0.1.
  const float focal = glm::length(glm::vec3(view_proj[0][1], view_proj[1][1], view_proj[2][1]));
  const float zoom = std::max(focal / unit_focal, 0.1f);
  const float zoomed = d / zoom;
  // A text unit is 0.025 blocks from 5 blocks out, falling linearly to 0.005 at 1 block and
  // nearer.
  const float base = std::clamp(d / 5, 0.2f, 1.0f) * 0.025f;
  const float pixels_per_block = painter.height * focal * 0.5f / std::max(d, 0.1f);

  float scale = base, opacity = 0;
  if (player) {
    // Past 12 zoomed blocks the tag grows with distance. Opacity is 1 at 42 blocks and 0 at 48.
    scale = std::max(base * std::max(zoomed / 12, 1.0f), 1 / pixels_per_block);
    opacity = (tag_reach - d) / fade_length;
  } else {
    // Uses the fainter of two fades: one by zoomed distance (full at 14, none at 20), and one by
    // readability, which reaches zero when a text unit covers 0.8 pixels.
    opacity = std::min((creature_reach - zoomed) / fade_length,
                       (base * pixels_per_block - least_readable) / readable_span);
  }
  if (!(opacity > 0.02f)) return;
  const float a = std::min(opacity, 1.0f);

  const kv_core::font::Font& font = painter.renderer->font;
  const std::string text = kv_core::lang::given(std::string(name));
  const float half = static_cast<float>(font.width(text)) / 2;

  const glm::vec3 right = eye.right * scale, up = eye.up * scale;
  const glm::vec3 toward = -letter_lift * eye.forward;
  const auto at = [&](float x, float y) { return rel + x * right + y * up; };

  dynamic::Batch& batch = *painter.name_tags;
  const Material plate_material = sneaking ? depth_tested : seen_through;
  const dynamic::Style plate_style{
      {dynamic::TextureKind::plain}, kv_core::Color::rgba(0, 0, 0, alpha_of(a, plate_opacity)), 15, 0, tag_flags};
  // The plate spans −half−2..half+1 across and −0.5..10.5 up, in text units.
  batch.textured(plate_material,
                 dynamic::corners_of({at(-half - 2, 10.5f), at(half + 1, 10.5f), at(half + 1, -0.5f),
                                      at(-half - 2, -0.5f)}),
                 {}, plate_style);

  std::vector<text::Glyph> glyphs;
  const auto seed = kv_core::numeric::saturate_cast<std::uint32_t>(painter.time * 20);
  text::lay_out_shadowed(font, *painter.sheet, {text, kv_core::Color::rgba(255, 255, 255), seed}, false, glyphs);

  const auto letters = [&](Material material, float strength) {
    const std::uint8_t alpha = alpha_of(a, strength);
    for (const text::Glyph& glyph : glyphs) {
      // Glyph y runs downward from the text top, so it is flipped about 9. Slant shifts only the
      // top edge, leaning the letter.
      const float left = glyph.x - half, top = 9 - glyph.y, bottom = 9 - glyph.y - glyph.h;
      const kv_core::Color color = kv_core::Color::rgba(glyph.color.r, glyph.color.g, glyph.color.b, alpha);
      batch.textured(material,
                     dynamic::corners_of({at(left + glyph.slant, top) + toward,
                                          at(left + glyph.w + glyph.slant, top) + toward,
                                          at(left + glyph.w, bottom) + toward, at(left, bottom) + toward}),
                     {glyph.tex_left, glyph.tex_top, glyph.tex_right, glyph.tex_bottom},
                     {{dynamic::TextureKind::sheet}, color, 15, 0, tag_flags});
    }
  };
  if (sneaking) {
    letters(depth_tested, 150);
  } else {
    letters(seen_through, 56);
    letters(depth_tested, 255);
  }
}

}  // namespace kv_render::entity

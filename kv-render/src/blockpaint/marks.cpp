/*
 * Draws two marks on a block: the paint cursor and the cracks from breaking it. Both need
 * solid_state, read the block's outline boxes, and turn face-local sixteenths into corners through
 * patch_corners. The cursor frames one pixel cell with four strips, dark on the low u and v sides
 * and light on the others. It sits on the outermost surface at that pixel, lifted off the face.
 * The cracks add one textured quad per face of each outline box, using one of ten stages picked
 * from the progress.
 */
#include "faces.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/vertices.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::blockpaint {
namespace {

using kv_core::Color;

constexpr dynamic::Material cursor_material{0, 1, 1};  // both sides, blended, depth tested only
constexpr dynamic::Material crack_material{1, 1, 1};   // culled, blended, depth tested only
constexpr float cursor_lift = 0.0015f;
constexpr float crack_lift = 0.003f;
// Each strip's width, as a fraction of one sixteenth-pixel.
constexpr float strip = 0.18f;  // of the pixel

}  // namespace

void paint_cursor(paint::Painter& painter, const overlays::PaintCursor& cursor) {
  // A cursor on face 255 draws nothing.
  if (cursor.face == 255) return;
  const kv_core::world::World& world = *painter.world;
  const std::optional<kv_core::block::StateId> state = faces::solid_state(world, cursor.pos);
  if (!state) return;
  const kv_core::shapes::BoxList boxes =
      kv_core::shapes::outline(painter.mesher->registry(), world, cursor.pos, *state);
  const float u = cursor.column, v = cursor.row;
  // This samples the pixel's centre in blocks; for example, column 3 gives 3.5/16. If no box
  // covers that point, nothing is drawn.
  const std::optional<float> depth = face_depth(boxes, cursor.face, (u + 0.5f) / 16, (v + 0.5f) / 16);
  if (!depth) return;

  const Color dark = Color::rgba(20, 20, 20, 230), light = Color::rgba(240, 240, 240, 230);
  const struct {
    Patch patch;
    Color color;
  } strips[] = {
      {faces::rectangle(u, v, u + 1, v + strip), dark},
      {faces::rectangle(u, v + 1 - strip, u + 1, v + 1), light},
      {faces::rectangle(u, v, u + strip, v + 1), dark},
      {faces::rectangle(u + 1 - strip, v, u + 1, v + 1), light},
  };
  const glm::vec3 base = paint::relative(glm::dvec3(cursor.pos), painter.eye->position);
  // The lift follows the face's outward direction. For example, on face 0 a depth of 0 becomes
  // -0.0015.
  const float d = *depth + cursor_lift * faces::outward(cursor.face);
  for (const auto& [patch, color] : strips) {
    const dynamic::Style style{
        {dynamic::TextureKind::plain}, color, 15, 0, dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT};
    painter.overlays->textured(cursor_material, dynamic::corners_of(patch_corners(patch, base, cursor.face, d, {})),
                               {}, style);
  }
}

void draw_cracks(paint::Painter& painter, BlockPos pos, float progress) {
  // Zero, negative and NaN progress draw nothing.
  if (!std::isfinite(progress) || !(progress > 0)) return;
  const kv_core::world::World& world = *painter.world;
  const std::optional<kv_core::block::StateId> state = faces::solid_state(world, pos);
  if (!state) return;

  // The stage is the progress times ten, cut down to a whole number and capped at 9. For example,
  // 0.35 gives stage 3, and 1.0 gives 10, capped to 9. saturate_cast keeps huge values from
  // wrapping around.
  const auto stage = std::min<std::uint8_t>(kv_core::numeric::saturate_cast<std::uint8_t>(std::trunc(progress * 10)), 9);
  const textures::atlas::AtlasRect rect = painter.sheet->cracks[stage];
  const glm::vec3 base = paint::relative(glm::dvec3(pos), painter.eye->position);
  for (const kv_core::shapes::ShapeBox& box : kv_core::shapes::outline(painter.mesher->registry(), world, pos, *state)) {
    for (std::uint8_t face = 0; face < 6; ++face) {
      // Cracks are lifted twice as far as the cursor, on every face of every box.
      const float d = faces::plane(box, face) + crack_lift * faces::outward(face);
      // In the block's own units, lifted off the face; the lift leaves the face's (u, v) alone.
      const std::array<glm::vec3, 4> corners = patch_corners(faces::rectangle(box, face), {}, face, d, {});
      const kv_core::world::Light light = faces::face_light(painter, pos, face);
      const dynamic::Style style{{dynamic::TextureKind::sheet}, Color::rgba(255, 255, 255), light.sky, light.block, 0};
      std::array<dynamic::DynamicVertex, 4> quad;
      // The corners are in block units, and base is passed to face_vertex on its own.
      for (std::size_t k = 0; k < 4; ++k) quad[k] = entity::face_vertex(corners[k], face, rect, base, {}, style);
      painter.overlays->quad(crack_material, quad);
    }
  }
}

}  // namespace kv_render::blockpaint

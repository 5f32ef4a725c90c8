/*
 * Draws item models and woven designs into GUI slots. item_in_slot combines the model's fit with a
 * fixed three-quarter view, culls faces turned away, shades by normal and maps the result into the
 * rect with depth inside the paint's slot. woven_icon draws a woven design flat as merged
 * horizontal runs of cells, with a rod across the top.
 */
#include "kv_render/items/slot.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "kv_render/gui.hpp"
#include "kv_render/mesh/shapes.hpp"

#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::gui {

namespace {

using dynamic::DynamicVertex;
using dynamic::Style;
using dynamic::TextureKind;

constexpr std::array<std::uint8_t, 4> gui_light{240, 0, 0, 0};

// Rows are x', y', z': a quarter turn's half about the vertical axis, then a
// 30-degree tilt toward the viewer.
glm::mat4 three_quarter() {
  // glm matrices index column first, so the rows are written transposed.
  glm::mat4 m(1);
  const float rows[3][3] = {{-0.70710677f, 0, 0.70710677f}, {0.35355338f, 0.8660254f, 0.35355338f},
                            {-0.6123724f, 0.5f, -0.6123724f}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m[column][row] = rows[row][column];
  return m;
}

// Uses the model-space normal, not the turned one.
float slot_shade(const items::ItemQuad& quad) {
  const glm::vec3 n = quad.normal;
  if (n.y > 0.5f || (quad.unshaded & 1)) return 1.0f;
  if (n.y < -0.5f) return 0.5f;
  return std::abs(n.z) >= std::abs(n.x) ? 0.8f : 0.6f;
}

// The top and bottom rows of a woven icon are about 0.8 as bright.
kv_core::Color darkened(kv_core::Color c) {
  // 52432/65536 in fixed point: 255 becomes 204.
  const auto dim = [](std::uint8_t v) { return static_cast<std::uint8_t>((std::uint32_t{v} * 52432) >> 16); };
  return kv_core::Color::rgba(dim(c.r), dim(c.g), dim(c.b), c.a);
}

bool fringe_gap(std::size_t column) { return column == 2 || column == 5 || column == 10 || column == 13; }

}  // namespace

void item_in_slot(GuiBatch& batch, const items::ItemModel& model, const kv_core::ui2d::Rect& rect, float depth,
                  float step) {
  const glm::mat4 m = three_quarter() * model.fit();
  const glm::mat3 turn(m);
  // The smaller rect side sets the scale, so the icon stays square in any rect.
  const float scale = std::min(rect.w, rect.h) * 0.625f;
  const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
  for (const items::ItemQuad& quad : model.quads) {
    // Faces whose turned normal points away from the viewer are skipped, with a small tolerance.
    if ((turn * quad.normal).z < -0.01f) continue;  // faces away
    const kv_core::Color color = kv_core::Color::rgba(quad.colour[0], quad.colour[1], quad.colour[2]).scaled(slot_shade(quad));
    std::array<DynamicVertex, 4> vertices;
    for (std::size_t k = 0; k < 4; ++k) {
      const glm::vec4 p = m * glm::vec4(quad.corners[k], 1);
      // p.z + 1 is held in 0..2, so a vertex comes at most 0.9 step nearer than depth; p.z = 0
      // gives depth - 0.45 step.
      const float z = depth - step * 0.45f * std::min(2.0f, std::max(0.0f, p.z + 1));
      vertices[k] = {{cx + scale * p.x, cy - scale * p.y, z}, {quad.uv[k].x, quad.uv[k].y}, color, gui_light, quad.layer};
    }
    batch.quad(vertices);
  }
}

void woven_icon(GuiBatch& batch, const kv_core::registry::Registry& registry, const kv_core::block::Block& block,
                std::optional<std::string_view> data, const kv_core::ui2d::Rect& rect, float depth) {
  constexpr std::size_t side = kv_core::weave::grid_size;
  const kv_core::weave::Design design = kv_core::weave::Design::of_item(data);
  const float p = std::min(rect.w, rect.h) / side;
  const float left = rect.x + rect.w / 2 - 8 * p, top = rect.y + rect.h / 2 - 8 * p;
  const auto at = [](std::size_t i) { return static_cast<float>(i); };
  for (std::size_t r = 0; r < side; ++r) {
    const bool fringe = r == side - 1;
    // Each pass draws one run of equal cells as a single quad, and a fringe gap ends a run on the
    // last row.
    for (std::size_t a = 0; a < side;) {
      if (fringe && fringe_gap(a)) {
        ++a;
        continue;
      }
      const std::uint8_t cell = design.cells[r * side + a];
      std::size_t b = a + 1;
      while (b < side && design.cells[r * side + b] == cell && !(fringe && fringe_gap(b))) ++b;
      // Cells at or past empty_cell leave a hole.
      if (cell < kv_core::weave::empty_cell) {
        // The alpha byte is forced full, so cloth is opaque.
        kv_core::Color color = kv_core::Color::from_abgr(kv_core::weave::cloth_color(registry.palette, cell) | 0xFF000000u);
        if (r == 0 || fringe) color = darkened(color);
        const float x0 = left + at(a) * p, x1 = left + at(b) * p, y0 = top + at(r) * p, y1 = top + at(r + 1) * p;
        // UVs are the run's share of the grid, so one texture spans the whole cloth.
        batch.textured({{{x0, y0, depth}, {x1, y0, depth}, {x1, y1, depth}, {x0, y1, depth}}},
                       {at(a) / side, at(r) / side, at(b) / side, at(r + 1) / side},
                       Style{{TextureKind::block_layer, block.face_textures[0]}, color, 15, 0, 0});
      }
      a = b;
    }
  }
  // The rod, one cell high, a cell wider than the cloth on either side.
  const float x0 = left - p, x1 = left + 17 * p, y0 = top - p;
  batch.textured({{{x0, y0, depth}, {x1, y0, depth}, {x1, top, depth}, {x0, top, depth}}}, {0, 0, 1, 1.0f / side},
                 Style{{TextureKind::block_layer, mesh::shapes::side_texture(block)}, kv_core::Color::rgba(255, 255, 255), 15, 0, 0});
}

}  // namespace kv_render::gui

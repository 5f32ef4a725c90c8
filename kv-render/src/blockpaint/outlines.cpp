/*
 * Builds line vertices for box edges. outline_block outlines each of a block's outline boxes,
 * grown slightly, in translucent black. draw_selection frames a selection spanning whole blocks
 * twice: once at full strength, and once faint and thinner in a second list. It also tints the
 * selection's six faces very faintly in the overlays. box_edges is the shared step that turns a
 * box into edge vertices.
 */
#include "faces.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

namespace kv_render::blockpaint {
namespace {

using kv_core::Color;

constexpr dynamic::Material selection_material{0, 1, 1};  // both sides, blended, depth tested only
// This grows each box by 0.002 blocks on every side, so the lines sit off the faces they outline.
constexpr double outline_growth = 0.002;
constexpr double selection_growth = 0.004;

}  // namespace

// Each edge becomes four vertices, made from the pairs (end 0 or 1, side -1 or +1) plus the width.
// The end picks from or to, and the side picks which side of the line the vertex lies on.
void box_edges(std::vector<pipelines::LineVertex>& lines, glm::vec3 low, glm::vec3 high, Color color, float width) {
  const auto edge = [&](glm::vec3 a, glm::vec3 b) {
    const std::array<float, 3> from{a.x, a.y, a.z}, to{b.x, b.y, b.z};
    for (const auto& [end, side] : {std::pair(0.0f, -1.0f), {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
      lines.push_back({from, to, color, {end, side, width}});
  };
  // Corner k takes the high x, y and z from its bits 0, 1 and 2. Each corner adds edges only along
  // axes where its bit is 0, which gives 12 edges in total with no repeats.
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z);
    if (!(k & 1)) edge(corner, {high.x, corner.y, corner.z});
    if (!(k & 2)) edge(corner, {corner.x, high.y, corner.z});
    if (!(k & 4)) edge(corner, {corner.x, corner.y, high.z});
  }
}

void outline_block(const paint::Painter& painter, std::vector<pipelines::LineVertex>& lines, BlockPos pos,
                   float width) {
  const kv_core::world::World& world = *painter.world;
  const std::optional<kv_core::block::StateId> state = faces::solid_state(world, pos);
  if (!state) return;
  const glm::dvec3 base(pos);
  // Every outline box of the block is outlined separately.
  for (const kv_core::shapes::ShapeBox& box : kv_core::shapes::outline(painter.mesher->registry(), world, pos, *state)) {
    box_edges(lines, paint::relative(base + glm::dvec3(box.min) - outline_growth, painter.eye->position),
              paint::relative(base + glm::dvec3(box.max) + outline_growth, painter.eye->position),
              Color::rgba(0, 0, 0, 115), width);
  }
}

void draw_selection(paint::Painter& painter, std::vector<pipelines::LineVertex>& outlines,
                    std::vector<pipelines::LineVertex>& hidden_outlines, const overlays::SelectionBox& box,
                    float width) {
  // min and max order the two corners, and the +1 on high includes both corner cells. For example,
  // a = (2,0,5) and b = (0,3,5) give low (0,0,5) and high (3,4,6), before the growth is added.
  const glm::vec3 low =
      paint::relative(glm::dvec3(glm::min(box.a, box.b)) - selection_growth, painter.eye->position);
  const glm::vec3 high =
      paint::relative(glm::dvec3(glm::max(box.a, box.b)) + 1.0 + selection_growth, painter.eye->position);
  const auto [r, g, b, a] = box.rgba;
  box_edges(outlines, low, high, Color::rgba(r, g, b, a), width);
  // The second frame uses a quarter of the alpha and 0.6 of the width; the fill below uses an
  // eighth of the alpha. For example, alpha 200 gives 50 and 25.
  box_edges(hidden_outlines, low, high, Color::rgba(r, g, b, a / 4), 0.6f * width);

  const dynamic::Style style{{dynamic::TextureKind::plain}, Color::rgba(r, g, b, a / 8), 15, 0,
                             dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT};
  // The loop variable runs over the six faces of the box, with face indices 0..5.
  for (std::uint8_t row = 0; row < 6; ++row) {
    painter.overlays->textured(selection_material,
                               dynamic::corners_of(mesh::shapes::face_corners(row, low, high, glm::mat4(1))), {},
                               style);
  }
}

}  // namespace kv_render::blockpaint

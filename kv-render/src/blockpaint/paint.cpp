/*
 * Paints 16×16 colour grids onto block faces. in_view keeps the painted blocks in range whose cell
 * is seen, and draw sorts them nearest first. For each face not hidden by an opaque full-cube
 * neighbour, draw merges equal neighbouring pixels in each row into runs. Each run becomes one
 * opaque quad in the things list, and drawing stops at a block boundary once paint_quad_limit
 * quads exist. face_depth finds the outermost box surface under a pixel, so paint follows partial
 * shapes. patch_corners places face-local sixteenths inside the block. Grid values index palette,
 * and 0 means unpainted.
 */
#include "faces.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <tuple>

namespace kv_render::blockpaint {
namespace {

using kv_core::Color;

constexpr dynamic::Material paint_material{1, 0, 0};  // culled, opaque, depth written
constexpr float paint_lift = 0.0015f;                 // off the face, so paint never fights the terrain
// One shade per face index. For example, face 1, the high y side, keeps full colour, while face 0
// gets half.
constexpr float face_shade[6] = {0.5f, 1.0f, 0.8f, 0.8f, 0.6f, 0.6f};

// Equal pixels next to each other in one row of a face.
struct PixelRun {
  std::uint8_t start = 0;
  std::uint8_t end = 0;  // exclusive
  std::uint8_t colour = 0;
  // The plane coordinate of the surface under the run. Pixels only merge when this matches, so a
  // run never spans two surfaces.
  float depth = 0;
};

bool hides_face(const kv_core::registry::Registry& registry, kv_core::block::StateId neighbour) {
  constexpr std::uint32_t opaque_cube = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
  // Both flags are needed. A block that is opaque but not a full cube leaves the face drawn.
  return (registry.flags_of(neighbour) & opaque_cube) == opaque_cube;
}

}  // namespace

// Entry 0 is never drawn, and 24 colours follow it.
const std::array<Color, 25> palette = {
    Color{},
    Color::rgba(244, 242, 234), Color::rgba(178, 177, 172), Color::rgba(104, 102, 100), Color::rgba(30, 28, 32),
    Color::rgba(118, 76, 48),   Color::rgba(194, 156, 112), Color::rgba(194, 48, 44),   Color::rgba(122, 28, 44),
    Color::rgba(232, 126, 38),  Color::rgba(240, 182, 140), Color::rgba(248, 208, 52),  Color::rgba(250, 234, 180),
    Color::rgba(128, 194, 50),  Color::rgba(62, 130, 56),   Color::rgba(34, 82, 52),    Color::rgba(38, 136, 128),
    Color::rgba(84, 196, 208),  Color::rgba(138, 186, 238), Color::rgba(52, 90, 194),   Color::rgba(34, 42, 104),
    Color::rgba(122, 60, 168),  Color::rgba(178, 148, 218), Color::rgba(188, 68, 148),  Color::rgba(240, 148, 178),
};

std::optional<float> face_depth(std::span<const kv_core::shapes::ShapeBox> boxes, std::uint8_t face, float u,
                                float v) {
  // A face above 5 gives no depth.
  if (face > 5) return std::nullopt;
  std::optional<float> depth;
  for (const kv_core::shapes::ShapeBox& box : boxes) {
    const glm::vec2 a = faces::local(face, box.min), b = faces::local(face, box.max);
    const bool covers =
        std::min(a.x, b.x) <= u && u <= std::max(a.x, b.x) && std::min(a.y, b.y) <= v && v <= std::max(a.y, b.y);
    if (!covers) continue;
    const float here = faces::plane(box, face);
    // Edges count as covered, so a pixel on a boundary can match several boxes, and the one
    // farthest out along the face wins. For example, on face 1, boxes topping at y 0.5 and 1.0
    // give 1.0.
    if (!depth || here * faces::outward(face) > *depth * faces::outward(face)) depth = here;
  }
  return depth;
}

std::vector<NearBlock> in_view(const overlays::PaintMap& map, const paint::Painter& painter) {
  std::vector<NearBlock> near;
  for (const auto& [pos, block_paint] : map) {
    const glm::vec3 centre = paint::relative(glm::dvec3(pos), painter.eye->position) + 0.5f;
    const float distance = glm::length(centre);
    // The negated test also drops a NaN distance. Distances are measured to the cell centre.
    if (!(distance < paint_reach) || !painter.frustum.sees(centre - 1.0f, centre + 1.0f)) continue;
    near.push_back({distance, pos});
  }
  return near;
}

std::array<glm::vec3, 4> patch_corners(const Patch& patch, glm::vec3 base, std::uint8_t face, float d,
                                       glm::vec3 offset) {
  std::array<glm::vec3, 4> corners;
  for (std::size_t k = 0; k < 4; ++k) {
    // Sixteenths become blocks, and d goes on the face's normal axis. This undoes faces::local;
    // for example, on face 0, t comes from 1 - z, so z = 1 - t.
    const float s = patch[k].x / 16, t = patch[k].y / 16;
    glm::vec3 local;
    switch (face) {
      case 0: local = {s, d, 1 - t}; break;
      case 1: local = {s, d, t}; break;
      case 2: local = {1 - s, 1 - t, d}; break;
      case 3: local = {s, 1 - t, d}; break;
      case 4: local = {d, 1 - t, s}; break;
      default: local = {d, 1 - t, 1 - s}; break;
    }
    corners[k] = base + local + offset;
  }
  return corners;
}

void draw(paint::Painter& painter, const overlays::PaintMap& map) {
  std::vector<NearBlock> near = in_view(map, painter);
  // Equal distances go by position, so where the quad limit cuts does not
  // depend on the map's order.
  std::sort(near.begin(), near.end(), [](const NearBlock& a, const NearBlock& b) {
    // The tuples compare the distance first, then x, y and z.
    return std::tuple(a.distance, a.pos.x, a.pos.y, a.pos.z) < std::tuple(b.distance, b.pos.x, b.pos.y, b.pos.z);
  });

  const kv_core::registry::Registry& registry = painter.mesher->registry();
  const kv_core::world::World& world = *painter.world;
  // Cleared for each row, so its storage carries over between rows.
  std::vector<PixelRun> runs;  // one row's, reused
  std::size_t emitted = 0;
  for (const NearBlock& block : near) {
    // The limit is only checked before each block, and since blocks go nearest first, the farthest
    // ones are the ones dropped.
    if (emitted >= paint_quad_limit) break;
    const std::optional<kv_core::block::StateId> state = faces::solid_state(world, block.pos);
    if (!state) continue;
    // Every position in near came from map in in_view, so find always succeeds here.
    const overlays::BlockPaint& block_paint = map.find(block.pos)->second;
    const kv_core::shapes::BoxList boxes = kv_core::shapes::outline(registry, world, block.pos, *state);
    const glm::vec3 base = paint::relative(glm::dvec3(block.pos), painter.eye->position);

    for (std::uint8_t face = 0; face < 6; ++face) {
      const auto& grid = block_paint.faces[face];
      if (!grid) continue;
      const BlockPos beside = kv_core::math::neighbour(block.pos, kv_core::math::Face::from_index(face));
      if (hides_face(registry, world.block_at(beside))) continue;
      const kv_core::world::Light light = faces::face_light(painter, block.pos, face);

      for (std::uint8_t row = 0; row < 16; ++row) {
        runs.clear();
        for (std::uint8_t column = 0; column < 16; ++column) {
          // The grid is row-major: row times 16 plus column.
          const std::uint8_t colour = (*grid)[row * 16 + column];
          if (colour == 0) continue;
          // A pixel whose centre lies over no box is skipped.
          const std::optional<float> depth = face_depth(boxes, face, (column + 0.5f) / 16, (row + 0.5f) / 16);
          if (!depth) continue;
          // This extends the run only when the pixel directly follows it with the same colour and
          // depth. For example, columns 2, 3 and 4 with colour 5 become one run with start 2 and
          // end 5.
          if (!runs.empty() && runs.back().end == column && runs.back().colour == colour &&
              runs.back().depth == *depth) {
            ++runs.back().end;
          } else {
            runs.push_back({column, static_cast<std::uint8_t>(column + 1), colour, *depth});
          }
        }
        for (const PixelRun& run : runs) {
          // Colour values past the palette are skipped.
          if (run.colour >= palette.size()) continue;
          const dynamic::Style style{{dynamic::TextureKind::plain}, palette[run.colour].scaled(face_shade[face]),
                                     light.sky, light.block, 0};
          const Patch patch = faces::rectangle(run.start, row, run.end, row + 1.0f);
          const float d = run.depth + paint_lift * faces::outward(face);
          painter.things->textured(paint_material, dynamic::corners_of(patch_corners(patch, base, face, d, {})), {},
                                   style);
          ++emitted;
        }
      }
    }
  }
}

}  // namespace kv_render::blockpaint

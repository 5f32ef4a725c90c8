/*
 * Draws block-state models as translucent previews whose alpha pulses over time. All previews are
 * drawn twice: first every one through the depth-only pass, then every one through the blended
 * pass. A preview in an occupied cell is scaled toward the camera so it lands in front of the
 * block's faces, and is lit by its brightest neighbour. A preview in an empty cell is shrunk about
 * its centre and lit from the cell. Block light is raised to at least 9.
 */
#include "faces.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/blockpaint.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::blockpaint {
namespace {

// Culled, colour left alone, depth written: the previews' nearest surface.
constexpr dynamic::Material depth_pass{1, 3, 0};
// Blended where the depth is exactly that surface's, so each pixel is coloured once.
constexpr dynamic::Material colour_pass{1, 1, 3};
// This scales about the camera, which brings the whole model 0.3% closer to the eye.
constexpr float inside_scale = 0.997f;  // about the camera: in front of the block's own faces
constexpr float air_scale = 0.999f;     // about the block centre
constexpr std::uint8_t least_block_light = 9;

struct Kept {
  items::ModelRef model;
  glm::mat4 matrix;
  kv_core::world::Light light;
};

// Of the six neighbours, the light whose larger level is greatest; a tie goes
// to the later face.
kv_core::world::Light brightest_neighbour(const paint::Painter& painter, BlockPos pos) {
  kv_core::world::Light best;
  // Starting at -1 means the first face is always taken, even when every level is 0.
  int best_level = -1;
  for (std::uint8_t face = 0; face < 6; ++face) {
    const BlockPos cell = kv_core::math::neighbour(pos, kv_core::math::Face::from_index(face));
    const kv_core::world::Light light = painter.light(glm::dvec3(cell) + 0.5);
    const int level = std::max(light.sky, light.block);
    if (level >= best_level) {
      best = light;
      best_level = level;
    }
  }
  return best;
}

}  // namespace

void draw_previews(paint::Painter& painter, std::span<const overlays::BlockPreview> previews) {
  // The alpha swings between 120 and 150 with the sine. For example, a sine of 1 gives 150, and -1
  // gives 120.
  const auto alpha = static_cast<std::uint8_t>(120 + std::trunc((std::sin(3 * painter.time) * 0.5 + 0.5) * 30));
  const kv_core::Color pulse = kv_core::Color::rgba(255, 255, 255, alpha);
  const kv_core::registry::Registry& registry = painter.mesher->registry();

  std::vector<Kept> kept;
  // Previews past block_item_limit are ignored.
  for (const overlays::BlockPreview& preview : previews.first(std::min(previews.size(), block_item_limit))) {
    // State 0 and ids past the registry's state list are skipped.
    if (preview.state == 0 || preview.state >= registry.state_block.size()) continue;
    const glm::vec3 centre = paint::relative(glm::dvec3(preview.pos) + 0.5, painter.eye->position);
    if (!painter.frustum.sees(centre - 1.0f, centre + 1.0f)) continue;
    items::ModelRef model = painter.item_models->state(*painter.mesher, preview.state);
    if (!model) continue;

    glm::mat4 matrix;
    kv_core::world::Light light;
    // A cell holding any non-zero state counts as occupied.
    if (painter.world->block_at(preview.pos) != 0) {
      light = brightest_neighbour(painter, preview.pos);
      matrix = glm::scale(glm::mat4(1), glm::vec3(inside_scale)) * glm::translate(glm::mat4(1), centre);
    } else {
      light = painter.light(glm::dvec3(preview.pos) + 0.5);
      // The translation comes after the scale, so the model shrinks about its own centre.
      matrix = glm::translate(glm::mat4(1), centre) * glm::scale(glm::mat4(1), glm::vec3(air_scale));
    }
    light.block = std::max(light.block, least_block_light);
    kept.push_back({std::move(model), matrix, light});
  }

  // The materials form the outer loop. The colour pass compares against depth written by the depth
  // pass, so every preview's depth has to be written first.
  for (const dynamic::Material material : {depth_pass, colour_pass}) {
    for (const Kept& preview : kept) {
      const dynamic::Style style{{}, pulse, preview.light.sky, preview.light.block, 0};
      preview.model->emit_as(*painter.overlays, material, preview.matrix, style);
    }
  }
}

}  // namespace kv_render::blockpaint

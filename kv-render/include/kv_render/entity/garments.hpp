#pragma once

// Garments on models: the parts a worn set hides, and the garment pieces
// drawn over a creature in the world, a figure in a menu and the
// first-person sleeve. Each piece follows the model part its garment names.

#include "kv_core/mobdef.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/pose.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::entity::skins {
class SkinStore;
}
namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity {

// Item ids on head, chest, legs and feet; 0 is an empty slot.
using WornSet = std::array<std::uint16_t, 4>;

// What garment drawing needs: the interface pass and the view model lend
// it (the menu has no painter, the sleeve goes into the hand batch).
struct GarmentContext {
  const kv_core::registry::Registry& registry;
  const kv_gpu::Queue& queue;
  skins::SkinStore& skins;
  dynamic::Batch& batch;
};

// The posed model garments hang on.
struct GarmentFigure {
  std::span<const kv_core::mobdef::MobPart> parts;
  const pose::Pose& pose;
  glm::mat4 parent{1};
  float perch = 0;  // how far perching garments sit above the head
};

// One flag per model part: set when a worn garment hides it (its name, with
// case, is in the garment's hides list).
std::vector<std::uint8_t> hidden_parts(const kv_core::registry::Registry& registry,
                                       std::span<const kv_core::mobdef::MobPart> parts, const WornSet& worn);

// The worn garments on a creature in the world, into the painter's
// world-things batch. `spread` 0..1 opens the wings; pieces reaching the
// top of the model (44 pixels) show only while it is above 0. `time` in
// seconds flaps glider wings.
void garments_in_world(paint::Painter& painter, const GarmentFigure& figure, const WornSet& worn,
                       const dynamic::Style& style, float spread, float time);

// The worn garments on a figure in a menu; tall pieces never show.
void garments_in_gui(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                     const dynamic::Style& style);

// The first-person sleeve: only the pieces worn on "arm_right".
void garments_in_view(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                      const dynamic::Style& style);

}  // namespace kv_render::entity

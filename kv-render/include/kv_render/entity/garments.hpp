#pragma once

// Garments on models: the parts a worn set hides and the garment pieces
// drawn on a figure. Until the garments land these are the least stand-ins:
// nothing is hidden and no piece is drawn.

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

namespace kv_render::entity {

// Item ids on head, chest, legs and feet; 0 is an empty slot.
using WornSet = std::array<std::uint16_t, 4>;

// What the interface pass lends the garment drawing (it has no painter).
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

// One flag per model part: set when a worn garment hides it.
std::vector<std::uint8_t> hidden_parts(const kv_core::registry::Registry& registry,
                                       std::span<const kv_core::mobdef::MobPart> parts, const WornSet& worn);

// The worn garments' pieces on a figure in a menu.
void garments_in_gui(const GarmentContext& context, const GarmentFigure& figure, const WornSet& worn,
                     const dynamic::Style& style);

}  // namespace kv_render::entity

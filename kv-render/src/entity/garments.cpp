#include "kv_render/entity/garments.hpp"

namespace kv_render::entity {

std::vector<std::uint8_t> hidden_parts(const kv_core::registry::Registry&,
                                       std::span<const kv_core::mobdef::MobPart> parts, const WornSet&) {
  return std::vector<std::uint8_t>(parts.size(), 0);
}

void garments_in_world(paint::Painter&, const GarmentFigure&, const WornSet&, const dynamic::Style&, float, float) {}

void garments_in_gui(const GarmentContext&, const GarmentFigure&, const WornSet&, const dynamic::Style&) {}

void garments_in_view(const GarmentContext&, const GarmentFigure&, const WornSet&, const dynamic::Style&) {}

}  // namespace kv_render::entity

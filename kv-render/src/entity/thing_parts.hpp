#pragma once

// What the drawings of non-living entities share: their camera-relative
// place, light and plain style, the random numbers that make a stack or a
// bolt look the same every frame, and box models drawn in one go.

#include "item_material.hpp"
#include "kv_core/hash.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_render::entity::thing {

inline constexpr std::uint64_t gamma = 0x9E3779B97F4A7C15;

// A number in [0, 1) from the top 24 bits of SplitMix64's finaliser of `z`.
// kv_core's splitmix64 steps by gamma first, so it is handed z - gamma.
inline float unit(std::uint64_t z) {
  return static_cast<float>(kv_core::hash::splitmix64(z - gamma) >> 40) * 0x1p-24f;
}

// A facing angle that is no number counts as 0.
inline float finite_angle(float degrees) { return std::isfinite(degrees) ? degrees : 0; }

inline const kv_core::registry::Registry& registry_of(const paint::Painter& painter) {
  return painter.mesher->registry();
}

inline glm::vec3 rel_of(const paint::Painter& painter, const paint::EntityEntry& entry) {
  return paint::relative(entry.position, painter.eye->position);
}

// Plain white with the world's light `lift` above the entity.
inline dynamic::Style plain_lit(const paint::Painter& painter, const paint::EntityEntry& entry, glm::dvec3 lift,
                                std::uint8_t flags = 0) {
  const kv_core::world::Light light = painter.light(entry.position + lift);
  return {{dynamic::TextureKind::plain}, kv_core::Color::rgba(255, 255, 255), light.sky, light.block, flags};
}

using Box = std::array<float, 6>;  // minimum x, y, z, maximum x, y, z in sixteenths

// The boxes as one model in `texture`, tinted, drawn under `matrix`.
inline void draw_boxes(dynamic::Batch& batch, std::span<const Box> boxes, kv_core::block::TextureId texture,
                       std::array<std::uint8_t, 3> tint, const glm::mat4& matrix, const dynamic::Style& style) {
  const items::ItemModel model = items::ItemModel::from_boxes(boxes, texture, tint);
  model.emit_as(batch, item_material(model), matrix, style);
}

}  // namespace kv_render::entity::thing

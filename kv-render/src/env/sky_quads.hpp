#pragma once

// What the sky and cloud quads share: their bytes, their style, their vectors.

#include "kv_render/dynamic.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstdint>

namespace kv_render::env {

// min(truncate(clamp(value, 0, 1) × 255), 255); NaN gives 0.
inline std::uint8_t unit_byte(float value) {
  return static_cast<std::uint8_t>(paint::clamp_low(value, 0, 1) * 255.0f);
}

// Plain, fully lit and outside the fog: what every sky and cloud quad is drawn with.
inline dynamic::Style sky_style(kv_core::Color color) {
  return {.texture = {}, .color = color, .sky = 15, .block = 0, .flags = dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT};
}

// `v` scaled to unit length, or `fallback` when it has none (zero, infinite or
// not a number).
inline glm::vec3 normalized_or(const glm::vec3& v, const glm::vec3& fallback) {
  const float length = glm::length(v);
  return length > 0 && std::isfinite(length) ? v / length : fallback;
}

inline std::array<float, 3> corner_of(const glm::vec3& p) { return {p.x, p.y, p.z}; }

}  // namespace kv_render::env

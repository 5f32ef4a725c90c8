#pragma once

// The small arithmetic every scene function shares. Random numbers come from
// kv_core::hash::splitmix64, float-to-integer conversions from
// kv_core::numeric::saturate_cast.

#include "kv_core/math.hpp"
#include "kv_core/numeric.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>

namespace kv_render::paint {

// `value` clamped to lo..hi, and lo for NaN, so a bad number never reaches
// the batches.
constexpr float clamp_low(float value, float lo, float hi) {
  if (!(value >= lo)) return lo;  // NaN too
  return value > hi ? hi : value;
}

// A world position relative to the camera: subtracted in doubles, then
// narrowed, so nothing shakes far from the origin.
inline glm::vec3 relative(const glm::dvec3& position, const glm::dvec3& camera) {
  return glm::vec3(position - camera);
}

// The block holding a world coordinate: floored, then saturated into 32 bits
// (NaN gives 0).
inline std::int32_t floor_cell(double coordinate) {
  return kv_core::numeric::saturate_cast<std::int32_t>(std::floor(coordinate));
}

inline bool all_finite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The cell holding a world position, each axis as floor_cell takes it.
inline kv_core::math::BlockPos cell_of(const glm::dvec3& position) {
  return {floor_cell(position.x), floor_cell(position.y), floor_cell(position.z)};
}

// Translation and right-handed rotations about x, y and z, angles in degrees.
glm::mat4 translation(const glm::vec3& offset);
glm::mat4 rotation_x(float degrees);
glm::mat4 rotation_y(float degrees);
glm::mat4 rotation_z(float degrees);

// A key sorting NaN after every number, so sorting by it stays a strict weak
// order.
inline float sort_key(float value) { return std::isnan(value) ? INFINITY : value; }

}  // namespace kv_render::paint

#pragma once

// Cube faces, block positions, and boxes of doubles with their ray test.

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>

namespace kv_core::math {

// A block position: signed 32-bit x, y, z.
using BlockPos = glm::ivec3;

// A face of a cell. The numbering is also the order of a block's face
// textures; opposite faces differ only in the lowest bit.
class Face {
 public:
  enum Value : std::uint8_t { down, up, north, south, west, east };

  constexpr Face(Value value) : value_(value) {}

  // The face with that number; every number from 5 up is east.
  static constexpr Face from_index(std::uint8_t index) { return Value(index < 5 ? index : 5); }
  // The face a horizontal `facing` value names: south, west, north, east.
  static constexpr Face from_facing(std::uint8_t value) {
    constexpr Value faces[] = {south, west, north, east};
    return faces[value & 3];
  }

  constexpr operator Value() const { return value_; }
  constexpr std::uint8_t index() const { return value_; }
  constexpr Face opposite() const { return Value(value_ ^ 1); }

 private:
  Value value_;
};

// The cell next to `pos` through `face`.
inline BlockPos neighbour(BlockPos pos, Face face) {
  constexpr std::int8_t steps[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
  const std::int8_t* step = steps[face.index()];
  return {pos.x + step[0], pos.y + step[1], pos.z + step[2]};
}

// Where a ray enters a box: the distance in units of the direction's length,
// and the face it crosses.
struct RayHit {
  double distance;
  Face face;
};

// An axis-aligned box in world block units.
struct DBox {
  glm::dvec3 min;
  glm::dvec3 max;

  // Where the ray from `origin` along `direction` enters the box, or none when
  // it misses or its numbers are not finite. A ray starting inside answers
  // (0, up). There is no length limit: callers compare the distance.
  std::optional<RayHit> ray(glm::dvec3 origin, glm::dvec3 direction) const;

  friend bool operator==(const DBox&, const DBox&) = default;
};

}  // namespace kv_core::math

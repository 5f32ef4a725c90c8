#pragma once

// Entities that are not blocks: what the renderer's pass for non-living
// entities reads of them.

#include "kv_core/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv_core::entity {

inline constexpr std::uint16_t item_frame_kind = 14;

struct Entity {
  std::uint16_t kind = 0;
  std::vector<std::string> tags;
  float yaw = 0;    // horizontal facing, degrees
  float pitch = 0;  // vertical facing, degrees

  // Of kind 14 and tagged "frame".
  bool is_item_frame() const;
  // The block face the entity hangs on: an item frame looking steeply up or
  // down lies on the floor or the ceiling; anything else turns to the
  // nearest of the four sides of its yaw. A yaw that is not finite counts as 0.
  math::Face hung_face() const;
};

}  // namespace kv_core::entity

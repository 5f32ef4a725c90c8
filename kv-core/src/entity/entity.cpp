#include "kv_core/entity.hpp"

#include <algorithm>
#include <cmath>

namespace kv_core::entity {

bool Entity::is_item_frame() const {
  return kind == item_frame_kind && std::ranges::find(tags, "frame") != tags.end();
}

math::Face Entity::hung_face() const {
  if (is_item_frame()) {
    if (pitch < -45) return math::Face::up;
    if (pitch > 45) return math::Face::down;
  }
  // Quarter turns from south, rounded to the nearest, worked in double so
  // that no yaw overflows on its way to a side.
  const double degrees = std::isfinite(yaw) ? yaw : 0.0;
  const double quarter = std::fmod(std::floor(degrees / 90 + 0.5), 4.0);
  return math::Face::from_facing(static_cast<std::uint8_t>(quarter < 0 ? quarter + 4 : quarter));
}

}  // namespace kv_core::entity

#pragma once

// What the scene pass hands the living pass each world frame.

#include "kv_render/paint.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kv_render::entity::living {

struct EntityInput {
  std::optional<std::uint32_t> own_entity{};  // the player the camera belongs to
  std::span<const paint::EntityEntry> entries{};
  double max_distance = 0;  // blocks
  // The own entity and its shadow are left out: set in first person, and in
  // the third-person modes while the camera is closer than 0.6 to the player.
  bool first_person = false;
  bool entity_shadows = false;  // the option
};

}  // namespace kv_render::entity::living

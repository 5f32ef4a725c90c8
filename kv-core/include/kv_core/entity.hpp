#pragma once

// Entities that are not blocks: what the renderer's pass for non-living
// entities reads of them.

#include "kv_core/item.hpp"
#include "kv_core/math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_core::entity {

inline constexpr std::uint16_t item_frame_kind = 14;

// The `flags` bit of an entity on fire.
inline constexpr std::uint32_t burning_flag = 1u << 15;

struct Entity {
  std::uint16_t kind = 0;   // 0 the player .. 14 a hung entity
  std::uint16_t index = 0;  // the creature's index, or a falling block's state
  std::uint32_t id = 0;
  std::uint32_t flags = 0;  // burning_flag among them
  float scale = 1;
  std::optional<std::uint32_t> vehicle{};
  std::array<item::ItemId, 4> worn{};  // head, chest, legs, feet; 0 for none
  std::optional<std::uint8_t> dye{};   // 0..15
  std::uint8_t variant = 0;
  std::vector<std::string> tags{};
  std::optional<std::string> name{};  // none or empty: no name tag
  std::optional<item::ItemStack> held{};
  std::uint16_t fuse = 0;  // ticks
  bool holds_balloon = false;
  std::uint32_t bolt_seed = 0;
  std::uint32_t counter = 0;  // ticks the host counts for the entity's animations
  float yaw = 0;              // horizontal facing, degrees
  float pitch = 0;            // vertical facing, degrees

  bool burning() const { return (flags & burning_flag) != 0; }

  // Of kind 14 and tagged "frame".
  bool is_item_frame() const;
  // The block face the entity hangs on: an item frame looking steeply up or
  // down lies on the floor or the ceiling; anything else turns to the
  // nearest of the four sides of its yaw. A yaw that is not finite counts as 0.
  math::Face hung_face() const;
};

}  // namespace kv_core::entity

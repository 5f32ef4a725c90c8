#pragma once

// The entity kinds the passes tell apart by number (kv_core::entity's
// `item_frame_kind` is the hung entity, 14).

#include <cstdint>

namespace kv_render::entity::kinds {

inline constexpr std::uint16_t player = 0;
inline constexpr std::uint16_t creature = 1;
inline constexpr std::uint16_t first_thing = 2;  // this kind and above are not living
inline constexpr std::uint16_t marker = 11;      // never drawn
inline constexpr std::uint16_t lightning = 12;

}  // namespace kv_render::entity::kinds

#pragma once

// The bits of an entity's flags word that the renderer reads. Burning is
// kv_core::entity::burning_flag (bit 15); bits 0 and 3 have no name of their
// own and only keep a figure out of some poses.

#include <cstdint>

namespace kv_render::entity::flags {

inline constexpr std::uint32_t sneaking = 1u << 1;
inline constexpr std::uint32_t crawling = 1u << 4;
inline constexpr std::uint32_t riding = 1u << 5;  // also set whenever the entity has a vehicle
inline constexpr std::uint32_t sleeping = 1u << 6;
inline constexpr std::uint32_t using_item = 1u << 7;
inline constexpr std::uint32_t baby = 1u << 8;
inline constexpr std::uint32_t angry = 1u << 9;
inline constexpr std::uint32_t skin = 1u << 11;
inline constexpr std::uint32_t glowing = 1u << 12;
inline constexpr std::uint32_t invisible = 1u << 13;
inline constexpr std::uint32_t frozen = 1u << 14;
inline constexpr std::uint32_t head_carry = 1u << 18;
inline constexpr std::uint32_t saddled = 1u << 19;
inline constexpr std::uint32_t rolling = 1u << 20;
inline constexpr std::uint32_t wall_lean = 1u << 21;
inline constexpr std::uint32_t climbing = 1u << 22;
inline constexpr std::uint32_t gliding = 1u << 27;

}  // namespace kv_render::entity::flags

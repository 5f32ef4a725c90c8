#pragma once

// The guns built into the game: which items are guns, the item each fires and
// the numbers the game that runs them reads. The renderer asks only whether a
// held stack is a gun and what its ammunition is.

#include "kv_core/item.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::weapons {

struct Gun {
  std::string_view item;  // the gun's item name
  std::string_view ammo;  // the item name of its ammunition
  std::array<float, 10> numbers{};
  std::array<std::uint16_t, 2> counts{};
  std::array<std::uint8_t, 2> codes{};
  std::uint8_t flag = 0;
};

inline constexpr std::array<Gun, 9> guns{{
    {"gun_pistol", "ammo_light", {4.0f, 5.0f, 1.5f, 0.5f, 1.5f, 60.0f, 20.0f, 0.5f, 1.5f, 1.25f}, {10, 30}, {1, 0}, 0},
    {"gun_revolver", "ammo_heavy", {7.0f, 9.0f, 1.1f, 0.3f, 3.6f, 80.0f, 26.0f, 0.6f, 2.0f, 1.25f}, {6, 44}, {1, 0}, 0},
    {"gun_smg", "ammo_light", {2.5f, 2.0f, 3.0f, 1.6f, 0.9f, 45.0f, 12.0f, 0.4f, 1.4f, 1.25f}, {28, 36}, {1, 0}, 1},
    {"gun_rifle", "ammo_rifle", {4.0f, 3.0f, 1.9f, 0.6f, 1.2f, 90.0f, 30.0f, 0.6f, 1.6f, 1.5f}, {24, 42}, {1, 0}, 1},
    {"gun_shotgun", "ammo_shell", {2.0f, 16.0f, 6.0f, 4.5f, 5.0f, 28.0f, 6.0f, 0.25f, 1.2f, 1.15f}, {5, 56}, {8, 0}, 0},
    {"gun_sniper", "ammo_heavy", {14.0f, 28.0f, 4.0f, 0.05f, 6.0f, 160.0f, 90.0f, 0.8f, 2.5f, 5.0f}, {4, 60}, {1, 0}, 0},
    {"gun_rocket", "ammo_rocket", {16.0f, 30.0f, 1.0f, 0.4f, 5.0f, 120.0f, 20.0f, 0.5f, 1.0f, 1.25f}, {1, 50}, {1, 1}, 0},
    {"gun_dart", "ammo_dart", {0.0f, 6.0f, 1.4f, 0.6f, 0.5f, 30.0f, 20.0f, 0.5f, 1.0f, 1.25f}, {12, 30}, {1, 2}, 0},
    {"gun_flare", "ammo_flare", {3.0f, 20.0f, 1.0f, 0.5f, 3.0f, 90.0f, 20.0f, 0.5f, 1.0f, 1.25f}, {1, 36}, {1, 3}, 0},
}};

// A row of the gun table and its position in it.
struct Found {
  std::size_t index = 0;
  Gun gun;
};

// The gun whose item name is exactly `item`.
std::optional<Found> find(std::string_view item);

// The gun a stack holds; none for an absent or empty stack, item 0 or an id
// past the registry's items.
std::optional<Found> of(const registry::Registry& registry, const std::optional<item::ItemStack>& stack);

// Whether the stack holds at least one of the item named exactly `name`.
bool is_item(const registry::Registry& registry, const std::optional<item::ItemStack>& stack, std::string_view name);

}  // namespace kv_core::weapons

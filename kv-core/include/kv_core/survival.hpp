#pragma once

// The small rules the HUD and the item tooltips apply to the player's
// survival state: charms on item stacks, status effects and their time left,
// experience levels and the armour of what is worn. Plain functions over
// values the caller passes.

#include "kv_core/item.hpp"
#include "kv_core/wear.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::survival {

// Charms: bonuses an item stack carries in its data text, written as
// "charm:keen=2,warding=1".
namespace charms {

struct Kind {
  std::string_view key;  // as written in data texts
  std::uint8_t max_level = 3;
  std::string_view title;  // as the tooltip shows it
};

// By charm index.
inline constexpr std::array<Kind, 15> kinds{{
    {"keen", 3, "Keen"},
    {"swift", 3, "Swift"},
    {"bountiful", 3, "Bountiful"},
    {"warding", 3, "Warding"},
    {"soft_landing", 3, "Soft Landing"},
    {"strong_draw", 3, "Strong Draw"},
    {"lucky", 3, "Lucky"},
    {"hearthwarm", 2, "Hearthwarm"},
    {"firebolt", 3, "Firebolt"},
    {"frostbite", 3, "Frostbite"},
    {"gale", 3, "Gale"},
    {"mend", 3, "Mend"},
    {"blink", 3, "Blink"},
    {"drain", 3, "Drain"},
    {"stormcall", 2, "Stormcall"},
}};

inline constexpr std::uint8_t warding = 3;

struct Charm {
  std::uint8_t index = 0;  // into kinds
  std::uint8_t level = 1;

  friend bool operator==(const Charm&, const Charm&) = default;
};

// One word "key=level": a known key, then a decimal byte with an optional
// leading "+", limited to the charm's highest level, 0 counting as 1. None for
// any other word.
std::optional<Charm> parse(std::string_view word);

// The charms of an item data text in the order written, rejected words left
// out; none for an absent text or one not starting with "charm:".
std::vector<Charm> read(std::optional<std::string_view> data);

// The level of charm `index` on the stack, its first mention counting; 0 when
// the stack is absent or empty or does not carry the charm.
std::uint8_t level(const std::optional<item::ItemStack>& stack, std::uint8_t index);

}  // namespace charms

namespace effects {

// The kind of a status effect.
struct Effect {
  std::uint8_t value = 0;

  constexpr std::uint8_t id() const { return value; }
  // Poison, Bleeding, Burning, Slowness and Weakness.
  constexpr bool harmful() const { return value < 8 && ((0xAEu >> value) & 1) != 0; }
  // "Regeneration" … "Leaping"; empty past the known kinds.
  std::string_view name() const;

  friend bool operator==(const Effect&, const Effect&) = default;
};

// One effect on the player.
struct Active {
  std::uint32_t remaining = 0;  // game ticks, 20 a second
  std::uint8_t level = 1;       // from 1
  Effect effect;
};

// The time left as minutes and two-digit seconds, seconds rounded up: "0:01"
// for 1 tick, "60:00" for an hour (there are no hours).
std::string clock(std::uint32_t ticks);

}  // namespace effects

namespace xp {

// How far the points are into their level (0 up to but not including 1) and
// how many points that level spans. Level L starts at L² + 6L points.
std::pair<float, float> progress(std::uint32_t points);

}  // namespace xp

namespace record {

// The armour of the worn stacks plus their levels of warding.
std::uint32_t armour_points(const registry::Registry& registry, const wear::Worn& worn);

}  // namespace record

}  // namespace kv_core::survival

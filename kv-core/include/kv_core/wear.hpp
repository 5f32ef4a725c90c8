#pragma once

// Wear slots: where on the body something to wear goes, and the packing of
// the four worn items that a figure shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv_core::item {
struct ItemStack;
}

namespace kv_core::wear {

enum class WearSlot : std::uint8_t { head, chest, legs, feet, none = 255 };

// "head", "chest", "legs" or "feet", compared whole and case-sensitive;
// WearSlot::none for any other word.
WearSlot parse_slot(std::string_view word);

// The four worn slots, indexed by WearSlot: head, chest, legs, feet.
using Worn = std::array<std::optional<item::ItemStack>, 4>;

// The item ids shown as worn, 16 bits each: head in the lowest bits, then
// chest, legs and feet. A slot without a stack, or with a stack of count 0,
// gives 0.
std::uint64_t shown(const Worn& worn);

}  // namespace kv_core::wear

#include "kv_ui/inventory/creative.hpp"

#include <algorithm>
#include <iterator>

namespace kv_ui::inventory::creative {

namespace {

constexpr std::string_view tab_names[] = {
    "Building Blocks", "Coloured Blocks", "Nature",         "Furniture",
    "Decorations",     "Redstone",        "Dyes & Paints",  "Food & Drink",
    "Maps & Packs",    "Search Items",    "Builder Tools",  "Brushes & Terraforming",
    "Gadgets",         "Tools & Toys",    "Weapons & Ammo", "Travel & Time",
    "Pets & Care",     "Spawn Eggs",      "Music",          "Inventory",
};

}  // namespace

std::string_view tab_name(std::size_t position) { return tab_names[std::min(position, std::size(tab_names) - 1)]; }

}  // namespace kv_ui::inventory::creative

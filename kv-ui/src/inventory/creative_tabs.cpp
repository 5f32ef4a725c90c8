#include "kv_ui/inventory/creative.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace kv_ui::inventory::creative {

namespace {

struct Tab {
  std::uint8_t value;
  // The name as a catalog cell's tooltip line shows it, after the two-byte
  // "§" and the blue colour code, so that line needs no building.
  std::string_view line;
};

constexpr std::size_t colour_code = 3;

constexpr std::array<Tab, 20> tabs{{
    {0, "§9Building Blocks"}, {1, "§9Coloured Blocks"},  {2, "§9Nature"},        {3, "§9Furniture"},
    {4, "§9Decorations"},     {5, "§9Redstone"},         {17, "§9Dyes & Paints"}, {6, "§9Food & Drink"},
    {18, "§9Maps & Packs"},   {19, "§9Search Items"},    {11, "§9Builder Tools"}, {12, "§9Brushes & Terraforming"},
    {13, "§9Gadgets"},        {7, "§9Tools & Toys"},     {14, "§9Weapons & Ammo"}, {15, "§9Travel & Time"},
    {16, "§9Pets & Care"},    {8, "§9Spawn Eggs"},       {9, "§9Music"},          {20, "§9Inventory"},
}};

const Tab& at(std::size_t position) { return tabs[std::min(position, tabs.size() - 1)]; }

}  // namespace

std::string_view tab_name(std::size_t position) { return at(position).line.substr(colour_code); }

std::uint8_t tab_value(std::size_t position) { return at(position).value; }

std::string_view tab_line(std::uint8_t value) {
  const auto found = std::ranges::find(tabs, value, &Tab::value);
  return found == tabs.end() ? std::string_view() : found->line;
}

}  // namespace kv_ui::inventory::creative

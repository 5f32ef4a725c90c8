#pragma once

// The shared layouts of the game's menus: grids of cards and rows of equal
// buttons. The Cx's list helpers draw with them (see Cx::grid_list and
// Cx::button_row).

#include "kv_core/ui2d.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kv_ui::widgets {

struct GridItem {
  std::uint32_t span = 1;  // columns covered; 0 counts as 1, more than there are as all
  float height = 0;
};

struct GridLayout {
  std::vector<kv_core::ui2d::Rect> rects;  // one per item, from the grid's top-left corner
  float height = 0;
};

// The items in rows over `columns` columns of `width`, 4-pixel gaps between
// cells and rows; an item that does not fit the rest of its row starts the
// next.
GridLayout grid_layout(std::uint32_t columns, std::span<const GridItem> items, float width);

// One button of a row; an absent entry leaves its place empty.
struct ButtonEntry {
  std::string_view label;
  bool enabled = true;
};

}  // namespace kv_ui::widgets

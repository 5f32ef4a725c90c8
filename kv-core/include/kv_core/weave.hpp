#pragma once

// Woven designs: a 16 × 16 picture of dyed cells with a short title, carried
// in a woven item's data text ("weave:" and 256 cell characters, then
// optionally ";" and the title) and in a placed woven block's entity. The
// renderer covers the woven cells with rectangles of one colour (patches) and
// draws the cloth's rims from the runs of cells along its borders (edges).

#include "kv_core/blockentity.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::block {
struct Block;
}
namespace kv_core::pixel {
struct Palette;
}

namespace kv_core::weave {

inline constexpr std::size_t grid_size = 16;
// A cell without thread; 0 to 15 are dye indices in pixel::dye_names order.
inline constexpr std::uint8_t empty_cell = 16;
inline constexpr std::size_t max_title_chars = 32;

// Row-major: cell (x, y) at y × 16 + x.
using Cells = std::array<std::uint8_t, grid_size * grid_size>;

struct Design {
  Cells cells{};
  std::string title;  // at most 32 characters, no controls, trimmed

  // The design of these cells, every one 0..16 and at least one woven, and the
  // title cleaned: controls dropped, the first 32 other characters kept, then
  // white space trimmed from both ends. None for any other cells.
  static std::optional<Design> make(std::span<const std::uint8_t> cells, std::string_view title);
  // The design an item data text writes; none when it is no valid design.
  static std::optional<Design> from_data(std::string_view data);
  // What a woven item shows: its data's design, else the fallback.
  static Design of_item(std::optional<std::string_view> data);
  // What a placed woven block shows: its entity's design, else the fallback.
  static Design of_entity(const blockentity::BlockEntity* entity);
  // Plain white cloth without a title, for cloth without a valid design.
  static Design fallback();

  // The woven block entity holding a copy of this design.
  blockentity::BlockEntity entity() const;

  friend bool operator==(const Design&, const Design&) = default;
};

// A rectangle of equal cells.
struct Patch {
  std::uint8_t x = 0, y = 0;  // the top-left cell
  std::uint8_t w = 0, h = 0;  // in cells, 1..16
  std::uint8_t color = 0;     // the dye index

  friend bool operator==(const Patch&, const Patch&) = default;
};

// A run of woven cells of one dye whose neighbour on `side` is empty or off
// the cloth.
struct Edge {
  std::uint8_t side = 0;      // 0 towards y - 1, 1 towards y + 1, 2 towards x - 1, 3 towards x + 1
  std::uint8_t x = 0, y = 0;  // the run's first cell
  std::uint8_t len = 0;       // along +x for sides 0 and 1, along +y for sides 2 and 3
  std::uint8_t color = 0;

  friend bool operator==(const Edge&, const Edge&) = default;
};

// The dye's cloth colour, red | green << 8 | blue << 16: the dye ramp's fourth
// shade (or its last of fewer) brightened by 255/243; grey 0x868686 for an
// index past 15 or a dye the palette lacks.
std::uint32_t cloth_color(const pixel::Palette& palette, std::uint8_t dye);

// A greedy cover of the woven cells, row by row: each patch grows right, then
// down, over equal unvisited cells. Listed in the order of their top-left cells.
std::vector<Patch> patches(const Cells& cells);

// The border runs, side 0, 1, 2 then 3; sides 0 and 1 walk the rows, 2 and 3
// the columns, and no run goes on past the end of its row or column.
std::vector<Edge> edges(const Cells& cells);

// Whether the block is woven cloth: one of its tags is "woven".
bool is_woven(const block::Block& block);

}  // namespace kv_core::weave

#pragma once

// What the world view asks drawn on and around blocks besides the terrain:
// the paint cursor, the block being broken, selection boxes, block previews
// and items shown at blocks.

#include "kv_core/block.hpp"
#include "kv_core/item.hpp"
#include "kv_core/math.hpp"
#include "kv_render/world/meshes.hpp"

#include <tsl/robin_map.h>

#include <array>
#include <cstdint>
#include <optional>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::overlays {

using kv_core::math::BlockPos;

// The paint pixel under the cursor.
struct PaintCursor {
  BlockPos pos{0};
  std::uint8_t face = 255;  // 255: no cursor
  std::uint8_t column = 0;  // 0..15
  std::uint8_t row = 0;
};

// The block being broken.
struct Mining {
  BlockPos pos{0};
  float progress = 0;  // 0..1
};

// A box spanning two corner blocks, in its colour.
struct SelectionBox {
  BlockPos a{0};
  BlockPos b{0};
  std::array<std::uint8_t, 4> rgba{};
};

// A block about to be placed, shown translucent.
struct BlockPreview {
  BlockPos pos{0};
  kv_core::block::StateId state = 0;

  friend bool operator==(const BlockPreview&, const BlockPreview&) = default;
};

// The paint of one block: per face in face order, 16 × 16 palette indices
// (row × 16 + column; 0 unpainted), or none.
struct BlockPaint {
  std::array<std::optional<std::array<std::uint8_t, 256>>, 6> faces{};
};

// Painted blocks by position, keyed as the section table is.
using PaintMap = tsl::robin_map<BlockPos, BlockPaint, world::SectionHash>;

// An item shown at a block.
struct BlockItem {
  BlockPos pos{0};
  kv_core::item::ItemId item = 0;
};

// The preview of a block item entry: its item's block in its default state at
// the entry's position. None for item 0, an id past the registry's items, or
// an item that places no block.
std::optional<BlockPreview> preview_of(const kv_core::registry::Registry& registry, const BlockItem& entry);

}  // namespace kv_render::overlays

/*
 * Paints GUI pictures taken from the registry: icons centred at a scale, and nine-slice frames
 * whose corners, edges and middle are tiled from the picture. focus_ring only records a ring with
 * the clip current at that moment, and paint_focus_ring draws it later under that clip, clearing
 * it so it paints once.
 */
#include "kv_core/registry.hpp"
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv_ui::cx {

// nullopt when the picture is not in the registry's gui table.
std::optional<std::array<float, 2>> Cx::picture_size(std::string_view picture) const {
  const auto found = view.registry.gui.find(picture);
  if (found == view.registry.gui.end()) return std::nullopt;
  return std::array{static_cast<float>(found->second.width), static_cast<float>(found->second.height)};
}

void Cx::nine_tinted(std::string_view picture, Rect rect, kv_core::Color tint, float b) {
  const auto size = picture_size(picture);
  if (!size) {
    // An unknown picture fills the whole rect with the missing-picture colour.
    fill(rect, style::missing_picture);
    return;
  }
  const float x = std::round(rect.x), y = std::round(rect.y), w = std::round(rect.w), h = std::round(rect.h);
  if (w <= 0 || h <= 0) return;
  // The border is capped at half the drawn size, so the corners never cross: b 7 on a width of 10
  // gives bx 5.
  const float bx = std::min(b, std::floor(w / 2)), by = std::min(b, std::floor(h / 2));
  // The name is kept in out so that the painted images can refer to it after this call.
  const std::string_view name = out.keep(picture);

  // Covers one cell with tiles of the picture's part, repeated, the last ones cut.
  const auto cell = [&](Rect dest, Rect source) {
    // Tiles repeat from the cell's corner, and the last ones are cut. For example, dest.w 20 with
    // source.w 8 gives tiles 8, 8 and 4 wide.
    for (float ty = 0; ty < dest.h; ty += source.h) {
      const float th = std::min(source.h, dest.h - ty);
      for (float tx = 0; tx < dest.w; tx += source.w) {
        const float tw = std::min(source.w, dest.w - tx);
        out.push(kv_core::ui2d::Paint::Image{name, {dest.x + tx, dest.y + ty, tw, th}, Rect{source.x, source.y, tw, th},
                                             tint});
      }
    }
  };
  struct Band {
    float dest, dest_size, source, source_size;
  };
  // Corners take by or bx pixels from the picture's edges, and the middle takes the source between
  // b and size - b. A band with no size is skipped below, so h = 2 * by draws no middle row.
  const Band rows[] = {{y, by, 0, by}, {y + by, h - 2 * by, b, (*size)[1] - 2 * b}, {y + h - by, by, (*size)[1] - by, by}};
  const Band columns[] = {{x, bx, 0, bx}, {x + bx, w - 2 * bx, b, (*size)[0] - 2 * b}, {x + w - bx, bx, (*size)[0] - bx, bx}};
  for (const Band& row : rows) {
    if (row.dest_size <= 0 || row.source_size <= 0) continue;
    for (const Band& column : columns) {
      if (column.dest_size <= 0 || column.source_size <= 0) continue;
      cell({column.dest, row.dest, column.dest_size, row.dest_size},
           {column.source, row.source, column.source_size, row.source_size});
    }
  }
}

void Cx::focus_ring(Rect rect) {
  // The ring sits 3 px outside the rect on each side, and its size never goes below zero.
  pending_ring = FocusRing{{rect.x - 3, rect.y - 3, std::max(rect.w + 6, 0.0f), std::max(rect.h + 6, 0.0f)}, clip};
}

void Cx::paint_focus_ring() {
  const std::optional<FocusRing> ring = std::exchange(pending_ring, std::nullopt);
  if (!ring) return;
  // Switches to the clip recorded with the ring, then back to the current one.
  if (ring->clip != clip) out.clip(ring->clip);
  nine("ui_focus", ring->rect, 7);
  if (ring->clip != clip) out.clip(clip);
}

void Cx::icon(std::string_view picture, Rect rect, float scale) {
  const auto size = picture_size(picture);
  if (!size) return;
  // Drawn at the picture's size times scale, centred and floored, using the whole picture with no
  // source rect.
  const float w = (*size)[0] * scale, h = (*size)[1] * scale;
  out.push(kv_core::ui2d::Paint::Image{
      out.keep(picture),
      {std::floor(rect.x + (rect.w - w) / 2), std::floor(rect.y + (rect.h - h) / 2), w, h},
      std::nullopt,
      style::white});
}

}  // namespace kv_ui::cx

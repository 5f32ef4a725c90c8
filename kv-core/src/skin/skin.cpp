/*
 * Cuts a player skin picture into the face images of each part and makes a slim-armed copy of the
 * player model. faces walks the layout; each part is an unfolded box at (u, v) with width w,
 * height h and depth d, and gives six images: four w- or d-wide side strips from the band starting
 * at v + d, and two w-wide strips from the d-tall band at v, which are read turned or flipped.
 * slim_model narrows the arm and sleeve parts to 3 wide, which matches the 3-pixel arms that faces
 * cuts when slim is set.
 */
#include "kv_core/skin.hpp"

#include <algorithm>

namespace kv_core::skin {
namespace {

enum class Turn { none, half, flip_rows };

struct Rect {
  std::uint32_t x, y, w, h;
};

}  // namespace

std::vector<NamedFaces> PlayerSkin::faces() const {
  // Coordinates past the picture's edge read its last row or column.
  const auto pixel = [this](std::uint32_t x, std::uint32_t y) {
    // Row-major with skin_size pixels to a row, so the picture is read as skin_size by skin_size.
    return rgba_pixel(pixels, std::size_t{std::min(y, skin_size - 1)} * skin_size + std::min(x, skin_size - 1));
  };
  const auto cut = [&](Rect rect, Turn turn) {
    mobdef::FaceImage image{{}, rect.w, rect.h};
    image.pixels.reserve(std::size_t{rect.w} * rect.h);
    for (std::uint32_t y = 0; y < rect.h; ++y) {
      for (std::uint32_t x = 0; x < rect.w; ++x) {
        // Turn::half reverses both columns and rows, a half turn; flip_rows reverses only rows.
        // With w = 8, x = 0 reads column 7 under half.
        const std::uint32_t from_x = turn == Turn::half ? rect.w - 1 - x : x;
        const std::uint32_t from_y = turn == Turn::none ? y : rect.h - 1 - y;
        image.pixels.push_back(pixel(rect.x + from_x, rect.y + from_y));
      }
    }
    return image;
  };

  std::vector<NamedFaces> out;
  out.reserve(layout.size());
  for (const SkinPart& part : layout) {
    // Narrowing the arm also moves every strip placed after it, since the cuts add w into their x.
    const std::uint32_t w = part.arm && slim ? 3 : part.w;
    const std::uint32_t u = part.u, v = part.v, h = part.h, d = part.d;
    out.push_back({part.name,
                   {cut({u + d, v + d, w, h}, Turn::none), cut({u + 2 * d + w, v + d, w, h}, Turn::none),
                    cut({u + d + w, v + d, d, h}, Turn::none), cut({u, v + d, d, h}, Turn::none),
                    cut({u + d, v, w, d}, Turn::half), cut({u + d + w, v, w, d}, Turn::flip_rows)}});
  }
  return out;
}

mobdef::Mob slim_model(const mobdef::Mob& player) {
  mobdef::Mob slim = player;
  slim.faces.clear();
  // Only the parts are kept; faces and variants of the copied model are emptied.
  slim.variants.clear();
  for (mobdef::MobPart& part : slim.parts) {
    // The left arm keeps its place and its pivot moves 0.5 left; the right arm moves 1 right and
    // its pivot 0.5 right.
    if (part.name == "arm_left" || part.name == "sleeve_left") {
      part.size[0] = 3;
      part.pivot[0] -= 0.5f;
    } else if (part.name == "arm_right" || part.name == "sleeve_right") {
      part.size[0] = 3;
      part.at[0] += 1;
      part.pivot[0] += 0.5f;
    }
  }
  return slim;
}

}  // namespace kv_core::skin

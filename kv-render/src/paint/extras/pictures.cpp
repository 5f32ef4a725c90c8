#include "kinds.hpp"
#include "kv_core/color.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <array>
#include <cstddef>

namespace kv_render::paint::section_extras {
namespace {

constexpr kv_core::Color backing_colour = kv_core::Color::rgba(238, 234, 224);

// A square hanging on its side of the cell: `low` to `high` across it and up,
// `depth` from the opposite side.
struct HungSquare {
  float low;
  float high;
  float depth;
};
constexpr HungSquare backing{0.0625f, 0.9375f, 0.9355f};
constexpr HungSquare photo_square{0.109375f, 0.890625f, 0.9335f};

// Top left, top right, bottom right, bottom left as the viewer facing the
// side sees them.
dynamic::Corners square_corners(const glm::dvec3& cell, std::uint8_t facing, const HungSquare& square,
                                const glm::dvec3& camera) {
  const std::array<std::array<float, 2>, 4> across_up{
      {{square.high, square.high}, {square.low, square.high}, {square.low, square.low}, {square.high, square.low}}};
  dynamic::Corners corners{};
  for (std::size_t k = 0; k < 4; ++k) {
    const glm::vec3 offset = on_side(facing, across_up[k][0], across_up[k][1], square.depth);
    const glm::vec3 point = relative(cell + glm::dvec3(offset), camera);
    corners[k] = {point.x, point.y, point.z};
  }
  return corners;
}

}  // namespace

// Pictures lie on the creature skins' atlas, which is the sprite sheet's size.
static_assert(textures::sheet::sheet_side == entity::skins::skins_side);

void draw_pictures(Painter& painter, std::span<const mesh::extras::Photo> pictures) {
  const glm::dvec3 camera = painter.eye->position;
  for (const mesh::extras::Photo& photo : pictures) {
    const auto rect = painter.skins->picture(*painter.queue, photo.width, photo.height, photo.pixels);
    if (!rect) continue;  // no picture, no empty frame either
    const glm::dvec3 cell(photo.pos);
    painter.things->textured({}, square_corners(cell, photo.facing, backing, camera), {},
                             {{}, backing_colour, photo.sky, photo.block, 0});
    painter.things->textured({}, square_corners(cell, photo.facing, photo_square, camera), textures::sheet::sheet_uv(*rect),
                             {{dynamic::TextureKind::skins}, kv_core::Color::rgba(255, 255, 255), photo.sky,
                              photo.block, 0});
  }
}

}  // namespace kv_render::paint::section_extras

#pragma once

// One drawing function per kind of section extra, and what several share.

#include "kv_core/math.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/mesh/extras.hpp"
#include "kv_render/textures/atlas.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::paint::section_extras {

// A point of a thing hanging on side `facing` of its cell (0 south, 1 west,
// 2 north, 3 east; only the low two bits count), as an offset within the
// cell: `across` runs from the viewer's left (0) to right (1) as drawn on the
// south side, `depth` is how far it lies from the cell's north side there.
// The other sides are the south one turned about the cell's vertical centre
// line.
glm::vec3 on_side(std::uint8_t facing, float across, float height, float depth);

void draw_signs(Painter& painter, std::span<const mesh::extras::SignText> signs);
void draw_moving(Painter& painter, std::span<const mesh::extras::Moving> moving);
void draw_pictures(Painter& painter, std::span<const mesh::extras::Photo> pictures);
void draw_flames(Painter& painter, kv_core::math::BlockPos origin, std::span<const glm::vec3> flames);
void draw_stands(Painter& painter, std::span<const mesh::extras::Stand> stands);

}  // namespace kv_render::paint::section_extras

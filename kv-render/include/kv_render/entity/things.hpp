#pragma once

// Everything in a world view that is neither a player nor a creature: dropped
// stacks, projectiles, fireworks, blocks, vehicles, lightning, balloons and
// hung entities, all into the painter's world-things batch, and flames on any
// of them that burns. Positions are relative to the camera; boxes are in
// sixteenths of a block.

#include "kv_core/color.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/motion.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_core::pixel {
struct Palette;
}
namespace kv_render::paint {
struct EntityEntry;
struct Painter;
}  // namespace kv_render::paint

namespace kv_render::entity {

// One entity of kind 2 and above, culled and shadowed by the living pass,
// with its motion state and every entry of the frame (balloon holders, ...).
void draw_things(paint::Painter& painter, const paint::EntityEntry& entry, const motion::State& state,
                 std::span<const paint::EntityEntry> entries);

// The box min..max as six faces of `style`'s colour, source and light, in the
// order down, up, north, south, west, east, each shaded by where it faces
// under `matrix` (up 1, down 0.5, z sides 0.8, x sides 0.6).
void emit_box(dynamic::Batch& batch, const glm::mat4& matrix, glm::vec3 min, glm::vec3 max,
              const dynamic::Style& style);

// A square of half size `half` facing the camera, 0.125 above the entity,
// showing the icon of the item `name`; none for an unknown item.
void item_sprite(paint::Painter& painter, const paint::EntityEntry& entry, std::string_view name, bool full_light,
                 float half);

// A strip `width` wide from a to b, turned about its axis toward the camera.
void ribbon(dynamic::Batch& batch, glm::vec3 a, glm::vec3 b, dynamic::Material material, const dynamic::Style& style,
            float width);

// The block state's model standing at the entity, `scale` times its size and
// lit from half a block up; none for a state past the tables.
void draw_block_entity(paint::Painter& painter, const paint::EntityEntry& entry, std::uint16_t state,
                       std::uint8_t flags, float scale);

// Whether a firework of `id` throws a spark in a frame of `dt` seconds at
// world time `clock`: on average 40 a second, the same for the same frame.
bool firework_sparks(std::uint32_t id, double clock, float dt);

// A balloon's colour: its dye's ramp (red for none or past the 16) at shade
// count / 2 + 1, or the last shade of a shorter ramp; (220, 70, 70) without one.
kv_core::Color balloon_colour(const kv_core::pixel::Palette& palette, std::optional<std::uint8_t> dye);

// The kinds built from boxes and strips.
void draw_minecart(paint::Painter& painter, const paint::EntityEntry& entry);
void draw_boat(paint::Painter& painter, const paint::EntityEntry& entry, const motion::State& state);
void draw_lightning(paint::Painter& painter, const paint::EntityEntry& entry);
void draw_balloon(paint::Painter& painter, const paint::EntityEntry& entry,
                  std::span<const paint::EntityEntry> entries);
void draw_hung(paint::Painter& painter, const paint::EntityEntry& entry);

}  // namespace kv_render::entity

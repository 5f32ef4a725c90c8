#pragma once

// Everything in a world view that is neither a player nor a creature: dropped
// stacks, projectiles, fireworks, blocks, vehicles, lightning, balloons and
// hung entities. Until those land this least stand-in draws nothing.

#include "kv_render/entity/motion.hpp"

#include <span>

namespace kv_render::paint {
struct EntityEntry;
struct Painter;
}  // namespace kv_render::paint

namespace kv_render::entity {

// One entity of kind 2 and above, culled and shadowed by the living pass,
// with its motion state and every entry of the frame (balloon holders, ...).
void draw_things(paint::Painter& painter, const paint::EntityEntry& entry, const motion::State& state,
                 std::span<const paint::EntityEntry> entries);

}  // namespace kv_render::entity

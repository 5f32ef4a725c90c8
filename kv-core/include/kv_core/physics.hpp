#pragma once

// Collision boxes around a moving body, and which plants stand in water.

#include "kv_core/block.hpp"
#include "kv_core/math.hpp"
#include "kv_core/world.hpp"

#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::physics {

// Clears `out` and fills it with the collision boxes, in world units, of the
// cells around `box` (down to 1.01 below its bottom, for what it stands on),
// visited by y, then z, then x. A cell that is not loaded counts as a full
// block, so unloaded ground holds bodies up.
void block_boxes(const registry::Registry& registry, const world::BlockSource& source, const math::DBox& box,
                 std::vector<math::DBox>& out);

// Seagrass, kelp and corals: cross-shaped plants that grow under water.
bool is_water_plant(const block::Block& block);

}  // namespace kv_core::physics

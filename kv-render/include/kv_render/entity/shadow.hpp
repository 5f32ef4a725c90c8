#pragma once

// Round shadows that living creatures lay on the block tops under them.

#include <glm/vec3.hpp>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity::living {

// The "shadow" picture laid on the highest collision box top of every block
// column the 2r square around `feet` covers, at most 0.06 above the feet and
// less than 4 below them, fading with that drop: into the painter's
// world-things batch, alpha blended and depth tested. Nothing for a feet
// position or radius that is not a finite number, and nothing while the
// chunk under the centre is not loaded. Callers cap the radius (at 1.2).
void draw_shadow(paint::Painter& painter, const glm::dvec3& feet, float radius);

}  // namespace kv_render::entity::living

// The slab test: clip the ray's parameter range against each axis in turn.

#include "kv_core/math.hpp"

#include <cmath>
#include <limits>

namespace kv_core::math {
namespace {

// The face a ray crosses to enter a box along one axis, indexed by axis and
// by whether it travels towards +axis.
constexpr Face::Value entry_faces[3][2] = {
    {Face::east, Face::west},
    {Face::up, Face::down},
    {Face::south, Face::north},
};

bool is_finite(glm::dvec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::optional<RayHit> DBox::ray(glm::dvec3 origin, glm::dvec3 direction) const {
  if (!is_finite(origin) || !is_finite(direction)) return std::nullopt;
  double entry = 0;
  double exit = std::numeric_limits<double>::max();
  Face face = Face::up;
  for (int axis = 0; axis < 3; ++axis) {
    const double o = origin[axis];
    const double d = direction[axis];
    const double lo = min[axis];
    const double hi = max[axis];
    if (std::abs(d) < 1e-12) {
      // Parallel to this pair of faces: inside the slab or never in the box.
      if (o < lo || o > hi) return std::nullopt;
      continue;
    }
    const double inverse = 1 / d;
    const double t1 = (lo - o) * inverse;
    const double t2 = (hi - o) * inverse;
    const double near = t2 < t1 ? t2 : t1;
    const double far = t2 < t1 ? t1 : t2;
    if (near > entry) {
      entry = near;
      face = entry_faces[axis][d > 0];
    }
    if (far < exit) exit = far;  // a far that is NaN compares false and is ignored
    if (entry > exit) return std::nullopt;
  }
  return RayHit{entry, face};
}

}  // namespace kv_core::math

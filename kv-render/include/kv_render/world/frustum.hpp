#pragma once

// The camera's view volume as five planes (left, right, bottom, top, near;
// the projection has no far plane), in coordinates relative to the camera,
// and the box test that the section walk, far terrain, entities and overlays
// share.
//
//   const frustum::Frustum frustum(view_proj);
//   if (frustum.sees(low, high)) ...

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace kv_render::world::frustum {

struct Frustum {
  // Sees everything: every plane is zero.
  Frustum() = default;
  // From a view-projection matrix of camera-relative positions, each plane
  // normalised when its normal has a length.
  explicit Frustum(const glm::mat4& view_proj);

  // Whether any of the box may be seen: false only when it lies wholly on
  // the outer side of a plane, or the test is not a number. A box touching
  // or straddling a plane is seen.
  bool sees(glm::vec3 low, glm::vec3 high) const;

  // (nx, ny, nz, d): p is inside when n · p + d >= 0.
  std::array<glm::vec4, 5> planes{};
};

}  // namespace kv_render::world::frustum

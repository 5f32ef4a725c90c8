/*
 * Reshapes block-model quads in place: free rotations about a centre, quarter turns about the unit
 * cell's vertical axis, and two orientation helpers built from these. Further helpers shift, raise
 * or build a quad's four corners. rotate recomputes each light face from the new normal and turns
 * culling off, while turn carries the light and cull faces round with the corners.
 */
#include "kv_render/mesh/shapes.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace kv_render::mesh::shapes {

using glm::vec3;

namespace {

constexpr float degree = 0.017453292f;

// Rounds to a 1/4096 grid to absorb float error: 0.49999997 becomes round(2047.9999) / 4096 = 0.5.
float snap(float value) { return std::round(value * 4096.0f) / 4096.0f; }

// The face one quarter turn takes `face` to: north → east → south → west.
std::uint8_t turned_face(std::uint8_t face) {
  switch (face) {
    case 2:
      return 5;
    case 5:
      return 3;
    case 3:
      return 4;
    case 4:
      return 2;
    default:
      return face;  // down, up, never culled
  }
}

}  // namespace

// A zero angle returns at once and leaves the faces as they were. Any other angle makes every quad
// never culled.
void rotate(std::span<quad::Quad> quads, float degrees, vec3 axis, vec3 centre) {
  if (degrees == 0) return;
  const glm::quat rotation = glm::angleAxis(degrees * degree, axis);
  for (quad::Quad& quad : quads) {
    for (vec3& corner : quad.corners) {
      const vec3 turned = rotation * (corner - centre) + centre;
      corner = vec3(snap(turned.x), snap(turned.y), snap(turned.z));
    }
    quad.light_face = quad::face_of(quad::normal(quad.corners));
    quad.cull_face = quad::never_culled;
  }
}

void turn(std::span<quad::Quad> quads, int k) {
  // Brings k into 0..3 so that negative counts work: k = -1 gives (-1 + 4) % 4 = 3 quarter turns.
  const int turns = ((k % 4) + 4) % 4;
  for (quad::Quad& quad : quads) {
    for (int i = 0; i < turns; ++i) {
      // Quarter turn about the line x = z = 0.5, so corners must be in unit-cell space: (0,0,0)
      // goes to (1,0,0), then to (1,0,1).
      for (vec3& corner : quad.corners) corner = vec3(1 - corner.z, corner.y, corner.x);
      quad.light_face = turned_face(quad.light_face);
      quad.cull_face = turned_face(quad.cull_face);
    }
  }
}

// Value 1 and values above 5 change nothing. Every other case goes through rotate, so those quads
// lose their cull faces.
void orient_up(std::span<quad::Quad> quads, std::uint8_t facing6) {
  switch (facing6) {
    case 0:
      return rotate(quads, 180, {1, 0, 0});
    case 2:
      return rotate(quads, -90, {1, 0, 0});
    case 3:
      return rotate(quads, 90, {1, 0, 0});
    case 4:
      return rotate(quads, 90, {0, 0, 1});
    case 5:
      return rotate(quads, -90, {0, 0, 1});
    default:
      return;  // up
  }
}

// Only 0 and 1 use rotate and so lose their cull faces; 3..5 use turn, which keeps them.
void orient_north(std::span<quad::Quad> quads, std::uint8_t facing6) {
  switch (facing6) {
    case 0:
      return rotate(quads, -90, {1, 0, 0});
    case 1:
      return rotate(quads, 90, {1, 0, 0});
    case 3:
      return turn(quads, 2);
    case 4:
      return turn(quads, 3);
    case 5:
      return turn(quads, 1);
    default:
      return;  // north
  }
}

void offset_corners(Corners& corners, vec3 offset) {
  for (vec3& corner : corners) corner += offset;
}

void raise_corners(Corners& corners, std::uint8_t direction) {
  for (vec3& corner : corners) {
    // A corner at exactly 0.5 never rises, and a direction outside 2..5 raises nothing.
    const bool rising = (direction == 2 && corner.x > 0.5f) || (direction == 3 && corner.x < 0.5f) ||
                        (direction == 4 && corner.z < 0.5f) || (direction == 5 && corner.z > 0.5f);
    if (rising) corner.y += 1;
  }
}

Corners face_corners(std::uint8_t row, vec3 min, vec3 max, const glm::mat4& matrix) {
  // 1 takes the box's max, 0 its min, per corner and axis.
  static constexpr std::uint8_t selectors[6][4][3] = {
      {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}}, {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
      {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}},
      {{1, 1, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
  };
  Corners corners;
  for (std::size_t i = 0; i < 4; ++i) {
    // Rows from 6 up fall back to row 5.
    const std::uint8_t* pick = selectors[row < 6 ? row : 5][i];
    const glm::vec4 point(pick[0] ? max.x : min.x, pick[1] ? max.y : min.y, pick[2] ? max.z : min.z, 1);
    // With w = 1 the matrix's translation applies, and no divide by w follows.
    corners[i] = vec3(matrix * point);
  }
  return corners;
}

}  // namespace kv_render::mesh::shapes

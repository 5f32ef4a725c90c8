#include "kv_render/viewmodel.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>

#include <algorithm>
#include <array>
#include <cstddef>

namespace kv_render::viewmodel {
namespace {

// Angles in radians; the sideways offset, the z tilt and the y turn are
// mirrored for the off hand.
struct HoldRow {
  float turn_z;
  float turn_y;
  float turn_x;
  float tilt_z;
  float scale;
  float offset_y;
  float offset_x;
  float pivot_x;
  float pivot_y;
};

constexpr float eighth_turn = glm::quarter_pi<float>();
constexpr std::array<HoldRow, 5> hold_rows{{
    {0, 0.7f, 0, 0, 0.3f, 0.04f, 0.05f, 0, 0},                                // block
    {eighth_turn, -1.2f, -0.35f, 0.12f, 0.54f, -0.02f, 0.04f, -0.3f, -0.3f},  // tool
    {0, -0.45f, 0, 0.08f, 0.37f, 0.12f, 0.02f, 0, 0},                         // any other item
    {eighth_turn, -1.15f, 0, 0.1f, 0.52f, 0.12f, 0, -0.19f, 0.19f},           // bow
    {-eighth_turn, 0.25f, -1.1f, 0.12f, 0.5f, 0.08f, -0.03f, 0.08f, -0.08f},  // crossbow
}};

}  // namespace

glm::mat4 hold_matrix(std::uint8_t style, float k) {
  const HoldRow& row = hold_rows[std::min<std::size_t>(style, hold_rows.size() - 1)];
  glm::mat4 m = glm::translate(glm::mat4(1), {k * row.offset_x, row.offset_y, 0});
  m = glm::rotate(m, k * row.tilt_z, {0, 0, 1});
  m = glm::rotate(m, row.turn_x, {1, 0, 0});
  m = glm::rotate(m, k * row.turn_y, {0, 1, 0});
  m = glm::rotate(m, row.turn_z, {0, 0, 1});
  m = glm::scale(m, glm::vec3(row.scale));
  return glm::translate(m, {-row.pivot_x, -row.pivot_y, 0});
}

}  // namespace kv_render::viewmodel

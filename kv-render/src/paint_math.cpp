/*
 * Builds single 4×4 transforms from the identity: a translation, or a rotation about the x, y or z
 * axis given in degrees and converted to radians, for callers to multiply together.
 */
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace kv_render::paint {

glm::mat4 translation(const glm::vec3& offset) { return glm::translate(glm::mat4(1), offset); }

glm::mat4 rotation_x(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), {1, 0, 0}); }

glm::mat4 rotation_y(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), {0, 1, 0}); }

glm::mat4 rotation_z(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), {0, 0, 1}); }

}  // namespace kv_render::paint

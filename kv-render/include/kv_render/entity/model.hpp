#pragma once

// Model boxes: every creature, player, garment and figure is a list of boxes
// measured in pixels (16 to a block), each face carrying a rectangle of the
// "creature skins" atlas and shaded by the way it faces.
//
//   const glm::mat4 root = model_matrix(feet, body_yaw, glm::mat4(1), 1);
//   emit_cube(batch, root, {-4, 0, -2}, {4, 12, 2}, rects, style);

#include "kv_render/dynamic.hpp"
#include "kv_render/textures/atlas.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <optional>

namespace kv_render::entity {

// One rectangle per box face, in the order +z, -z, +x, -x, +y, -y; a face
// without one is not drawn.
using FaceRects = std::array<std::optional<textures::atlas::AtlasRect>, 6>;

// The box min..max under `matrix`, each present face textured from the skins
// atlas (inset 0.02 texel so neighbours never bleed in) and its colour shaded
// by where the turned face points: 1 up, 0.6 down, 0.84 along z, 0.68 along
// x. Always drawn with the all-zero material.
void emit_cube(dynamic::Batch& batch, const glm::mat4& matrix, glm::vec3 min, glm::vec3 max, const FaceRects& rects,
               const dynamic::Style& style);

// parent × T(position) × Ry(-yaw) × S(scale / 16): where a model measured in
// pixels starts, turned to face `yaw` degrees.
glm::mat4 model_matrix(glm::vec3 position, float yaw, const glm::mat4& parent, float scale);

}  // namespace kv_render::entity

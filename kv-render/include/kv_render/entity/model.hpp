#pragma once

// Model boxes: every creature, player, garment and figure is a list of boxes
// measured in pixels (16 to a block), each face carrying a rectangle of the
// "creature skins" atlas and shaded by the way it faces.
//
//   const glm::mat4 root = model_matrix(feet, body_yaw, glm::mat4(1), 1);
//   emit_cube(batch, root, {-4, 0, -2}, {4, 12, 2}, rects, style);

#include "kv_core/mobdef.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/skins.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv_render::entity {

using skins::FaceRects;

// The box min..max under `matrix`, each present face textured from the skins
// atlas (inset 0.02 texel so neighbours never bleed in) and its colour shaded
// by where the turned face points: 1 up, 0.6 down, 0.84 along z, 0.68 along
// x. Always drawn with the all-zero material.
void emit_cube(dynamic::Batch& batch, const glm::mat4& matrix, glm::vec3 min, glm::vec3 max, const FaceRects& rects,
               const dynamic::Style& style);

// parent × T(position) × Ry(-yaw) × S(scale / 16): where a model measured in
// pixels starts, turned to face `yaw` degrees.
glm::mat4 model_matrix(glm::vec3 position, float yaw, const glm::mat4& parent, float scale);

namespace living {

// The posed model: part i as its box under parent × pose root × pose[i],
// grown by its inflate + 0.005 i (so touching boxes never fight for depth),
// the skin's bare body slimmer. Only the parts that the model, the skin and
// the pose all cover are drawn, and none that `hidden` flags (one byte per
// part; parts past a short list count as shown).
void draw_parts(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts, const skins::Skin& skin,
                const pose::Pose& pose, const glm::mat4& parent, const dynamic::Style& style,
                std::span<const std::uint8_t> hidden);

}  // namespace living
}  // namespace kv_render::entity

namespace kv_render::viewmodel {

// As draw_parts, but only the `chosen` part and the parts below it in the
// part tree: the first-person arm with what hangs from it.
void draw_arm_parts(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts,
                    const entity::skins::Skin& skin, const entity::pose::Pose& pose, const glm::mat4& parent,
                    const dynamic::Style& style, std::size_t chosen);

}  // namespace kv_render::viewmodel

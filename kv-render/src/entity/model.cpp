/*
 * Builds textured, shaded boxes for entity models into a dynamic batch. emit_cube turns each face
 * of an axis-aligned box by a matrix, darkens the style's colour by where the turned normal
 * points, and adds the face with its atlas rectangle pulled slightly inward. draw_posed emits
 * every part covered by model, skin and pose under the root times that part's matrix.
 * living::draw_parts filters the parts by a hidden mask, and viewmodel::draw_arm_parts keeps only
 * one chosen part and the parts beneath it.
 */
#include "kv_render/entity/model.hpp"

#include "kv_core/numeric.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace kv_render::entity {
namespace {

constexpr std::array<glm::vec3, 6> face_normals{{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
constexpr float atlas_side = skins::skins_side;
constexpr float uv_inset = 0.02f;

// The face's normal turned by the matrix's 3 × 3 part and normalised; a
// degenerate turn gives the zero vector (and so the dimmest shade).
glm::vec3 turned_normal(const glm::mat4& matrix, glm::vec3 normal) {
  const glm::vec3 turned = glm::mat3(matrix) * normal;
  const float length = glm::length(turned);
  if (!(length > 0) || !std::isfinite(length)) return glm::vec3(0);
  return turned / length;
}

// Weights the squared normal components (x 0.6, z 0.8, y 1 facing up and 0.5 facing down) by their
// share, then maps the result into 0.2..1. Straight up gives 1, a side along x gives 0.2 + 0.8 ×
// 0.6 = 0.68, and the zero vector falls to 0.2 through the tiny divisor.
float face_shade(glm::vec3 n) {
  const glm::vec3 squared = n * n;
  const float up = n.y > 0 ? 1.0f : 0.5f;
  const float weighted = squared.x * 0.6f + squared.y * up + squared.z * 0.8f;
  return 0.2f + 0.8f * weighted / std::max(squared.x + squared.y + squared.z, 0.000001f);
}

std::uint8_t shaded(std::uint8_t channel, float shade) {
  return kv_core::numeric::saturate_cast<std::uint8_t>(static_cast<float>(channel) * shade);
}

// Converts a texel rectangle to 0..1 atlas coordinates with each edge moved uv_inset texels
// inward: left is (x + 0.02) / side, right is (x + width − 0.02) / side.
dynamic::UvRect inset_uv(const textures::atlas::AtlasRect& rect) {
  return {(rect.x + uv_inset) / atlas_side, (rect.y + uv_inset) / atlas_side,
          (rect.x + rect.width - uv_inset) / atlas_side, (rect.y + rect.height - uv_inset) / atlas_side};
}

// Part i of the posed model when `shown(i)`, for every part that the model,
// the skin and the pose all cover.
template <typename Shown>
void draw_posed(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts, const skins::Skin& skin,
                const pose::Pose& pose, const glm::mat4& parent, const dynamic::Style& style, Shown shown) {
  const glm::mat4 root = parent * pose.root;
  // Only indices present in all three are drawn, so a shorter skin or pose drops the trailing
  // parts.
  const std::size_t count = std::min({parts.size(), skin.faces.size(), pose.parts.size()});
  for (std::size_t i = 0; i < count; ++i) {
    if (!shown(i)) continue;
    const kv_core::mobdef::MobPart& part = parts[i];
    // Each later index grows 0.005 more (part 10 by 0.05), so two equal boxes at the same place do
    // not share a face plane.
    const float grow = part.inflate + 0.005f * static_cast<float>(i);
    const glm::vec3 at(part.at[0], part.at[1], part.at[2]);
    const glm::vec3 size(part.size[0], part.size[1], part.size[2]);
    glm::vec3 min = at - grow, max = at + size + grow;
    if (skin.bare_body == i) {  // narrower, thinner and shorter; its feet stay
      min += glm::vec3(1, 0, 0.5f);
      max -= glm::vec3(1, 1.2f, 0.5f);
    }
    emit_cube(batch, root * pose.parts[i], min, max, skin.faces[i], style);
  }
}

}  // namespace

void emit_cube(dynamic::Batch& batch, const glm::mat4& matrix, glm::vec3 min, glm::vec3 max, const FaceRects& rects,
               const dynamic::Style& style) {
  for (std::uint8_t face = 0; face < 6; ++face) {
    // Faces without a rectangle are skipped. Each drawn face gets its own copy of the style, with
    // red, green and blue scaled by its shade and alpha left as is.
    if (!rects[face]) continue;
    const float shade = face_shade(turned_normal(matrix, face_normals[face]));
    dynamic::Style face_style = style;
    face_style.color.r = shaded(style.color.r, shade);
    face_style.color.g = shaded(style.color.g, shade);
    face_style.color.b = shaded(style.color.b, shade);
    batch.textured({}, dynamic::corners_of(mesh::shapes::face_corners(face, min, max, matrix)), inset_uv(*rects[face]),
                   face_style);
  }
}

glm::mat4 model_matrix(glm::vec3 position, float yaw, const glm::mat4& parent, float scale) {
  // At scale 1, 16 model units make one block. The model is scaled first, then turned by −yaw
  // about y, then moved to position and put under parent.
  const glm::mat4 to_blocks = glm::scale(glm::mat4(1), glm::vec3(scale / 16));
  return parent * paint::translation(position) * paint::rotation_y(-yaw) * to_blocks;
}

void living::draw_parts(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts, const skins::Skin& skin,
                        const pose::Pose& pose, const glm::mat4& parent, const dynamic::Style& style,
                        std::span<const std::uint8_t> hidden) {
  // A part is hidden only where the mask has a nonzero byte, so indices past its end, or every
  // index with an empty mask, are shown.
  draw_posed(batch, parts, skin, pose, parent, style, [&](std::size_t i) { return i >= hidden.size() || !hidden[i]; });
}

}  // namespace kv_render::entity

namespace kv_render::viewmodel {

void draw_arm_parts(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts,
                    const entity::skins::Skin& skin, const entity::pose::Pose& pose, const glm::mat4& parent,
                    const dynamic::Style& style, std::size_t chosen) {
  // Walks up from part i; parent links lead only to smaller indices, so a
  // malformed model cannot loop.
  const auto below_chosen = [&](std::size_t i) {
    // True for chosen itself and for each part whose parent chain reaches it. A chain ending at a
    // root gives false, so an out-of-range chosen draws nothing.
    std::size_t current = i;
    while (current != chosen) {
      const std::optional<std::size_t>& up = parts[current].parent;
      if (!up || *up >= current) return false;
      current = *up;
    }
    return true;
  };
  entity::draw_posed(batch, parts, skin, pose, parent, style, below_chosen);
}

}  // namespace kv_render::viewmodel

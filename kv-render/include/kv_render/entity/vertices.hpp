#pragma once

// Vertex builders of the entity passes, for quads laid on the world rather
// than on a model, and the point mapping of the non-living pass.

#include "kv_render/dynamic.hpp"
#include "kv_render/textures/atlas.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_render::entity {

// A corner of a round shadow of `radius` around `centre` (world x, z): the
// position is `corner` relative to the camera; the texture coordinate is the
// corner's place in the shadow's 2r square, mapped onto `picture` in the
// sprite sheet, so every piece of a shadow shows its own part of the picture.
// Colour, light and flags come from the style.
dynamic::DynamicVertex shadow_vertex(const glm::dvec3& corner, const glm::dvec3& camera,
                                     const textures::atlas::AtlasRect& picture, const glm::dvec2& centre,
                                     float radius, const dynamic::Style& style);

// `matrix` applied to the point (x, y, z, 1).
glm::vec3 transform_point(const glm::mat4& matrix, const glm::vec3& point);

// A corner of an overlay on block face `face` (0 down, 1 up, 2 north,
// 3 south, 4 west, 5 east): `corner` in 0..1 of the block gives the texture
// coordinate, clamped to 0..1 and mapped onto `picture` in the sprite sheet;
// the position is the corner moved by `offset` and `shift`. Colour, light,
// flags and texture kind come from the style.
dynamic::DynamicVertex face_vertex(const glm::vec3& corner, std::uint8_t face,
                                   const textures::atlas::AtlasRect& picture, const glm::vec3& offset,
                                   const glm::vec3& shift, const dynamic::Style& style);

}  // namespace kv_render::entity

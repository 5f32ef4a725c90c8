#pragma once

// Vertex builders of the entity passes, for quads laid on the world rather
// than on a model.

#include "kv_render/dynamic.hpp"
#include "kv_render/textures/atlas.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kv_render::entity {

// A corner of a round shadow of `radius` around `centre` (world x, z): the
// position is `corner` relative to the camera; the texture coordinate is the
// corner's place in the shadow's 2r square, mapped onto `picture` in the
// sprite sheet, so every piece of a shadow shows its own part of the picture.
// Colour, light and flags come from the style.
dynamic::DynamicVertex shadow_vertex(const glm::dvec3& corner, const glm::dvec3& camera,
                                     const textures::atlas::AtlasRect& picture, const glm::dvec2& centre,
                                     float radius, const dynamic::Style& style);

}  // namespace kv_render::entity

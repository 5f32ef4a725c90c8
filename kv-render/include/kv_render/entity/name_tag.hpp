#pragma once

// The name floating over a named player or creature: a dark plate with the
// name on it, facing the camera, sized by distance and zoom and faded out
// before it becomes unreadable. A tag shows through walls unless its owner
// sneaks; a sneaking owner's tag is fainter and hidden behind them.

#include <glm/vec3.hpp>

#include <string_view>

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity {

// The tag whose text line sits on `anchor` (world position, the bottom
// centre), into the painter's name-tags batch; nothing beyond 48 blocks or
// when too small or faint to read. A player's tag keeps at least a pixel per
// text unit and fades over its last 6 blocks; a creature's fades with its
// zoomed distance (gone at 20) and its size on screen.
void name_tag(paint::Painter& painter, const glm::dvec3& anchor, std::string_view name, bool sneaking, bool player);

}  // namespace kv_render::entity

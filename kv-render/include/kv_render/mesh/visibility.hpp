#pragma once

// Which faces of a section see which others through its open cells: bit
// a × 6 + b of the mask is set when an open region touches faces a and b.
// The visibility walk passes from the face it entered a section by only to
// the faces linked to it.

#include <array>
#include <cstdint>

namespace kv_render::mesh {
class Mesher;
}
namespace kv_render::mesh::snapshot {
class Snapshot;
}

namespace kv_render::mesh::visibility {

// Every face sees every face: also the mask of a section not yet meshed.
inline constexpr std::uint64_t all_faces = 0xFFFFFFFFF;

// Open cells are those not loaded and those that are not opaque full cubes;
// only the section's own cells count, never its border.
std::uint64_t face_graph(const snapshot::Snapshot& snapshot, const Mesher& mesher);

// The open cells of a section as bit x of row y × 16 + z.
using OpenRows = std::array<std::uint32_t, 256>;
// The same from the section's open cells, as a mesher finds them.
std::uint64_t face_graph(OpenRows open);

}  // namespace kv_render::mesh::visibility

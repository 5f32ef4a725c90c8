// The sections to draw this frame: a breadth-first walk out from the camera
// through the faces of each section that its visibility mask connects.

#include "kv_core/numeric.hpp"
#include "kv_render/world/meshes.hpp"
#include "section_distance.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

namespace kv_render::world {

namespace visible {
namespace {

// Directions and faces share one numbering: 0 down, 1 up, 2 north (z − 1),
// 3 south, 4 west (x − 1), 5 east; a direction's opposite flips its low bit.
constexpr std::array<BlockPos, 6> offsets{{{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
constexpr std::uint8_t opposite(std::uint8_t direction) { return direction ^ 1; }

constexpr std::uint8_t from_start = 255;  // the face the start section was "entered" by
constexpr std::uint64_t all_open = (std::uint64_t{1} << 36) - 1;
constexpr std::uint32_t section_reach = 34;
constexpr std::uint32_t far_reach = 100;
constexpr std::size_t lookup_batch = 16;

struct Step {
  BlockPos section;
  std::uint8_t travelled = 0;  // a bit per direction taken on the way here
  std::uint8_t entered = from_start;
};

// The section's box relative to the camera: subtracted in doubles, so that it
// stays exact far from the origin.
bool sees(const frustum::Frustum& frustum, BlockPos section, const std::array<double, 3>& camera) {
  const glm::vec3 low(static_cast<float>(16.0 * section.x - camera[0]),
                      static_cast<float>(16.0 * section.y - camera[1]),
                      static_cast<float>(16.0 * section.z - camera[2]));
  return frustum.sees(low, low + glm::vec3(16));
}

// A block coordinate of an instance record, held at the 32-bit range.
std::int32_t block_origin(std::int64_t blocks) { return kv_core::numeric::saturate_cast<std::int32_t>(blocks); }

}  // namespace
}  // namespace visible

void WorldMeshes::find_visible(const kv_gpu::Device& device, const kv_gpu::Queue& queue,
                               const frustum::Frustum& frustum, const std::array<double, 3>& camera,
                               std::uint32_t render_distance) {
  visible.clear();
  const std::uint32_t reach = std::clamp(render_distance, 2u, visible::section_reach);
  const BlockPos start = camera_section(camera);
  const std::int32_t camera_y = kv_core::numeric::saturate_cast<std::int32_t>(std::floor(camera[1]));
  // Only sections with something to draw are listed.
  const auto drawn = [](const Section& section) {
    return section.mesh.solid || section.mesh.cutout || section.mesh.translucent;
  };

  if (camera_y < 0 || camera_y > 255 || see_all) {
    for (const auto& [position, section] : sections) {
      if (drawn(section) && horizontal_distance(position, start) <= reach &&
          visible::sees(frustum, position, camera))
        visible.push_back(position);
    }
    // Equal distances by x, then y, then z, so that every frame lists them alike.
    std::sort(visible.begin(), visible.end(), [&](BlockPos a, BlockPos b) {
      return std::tuple(squared_distance(a, start), a.x, a.y, a.z) <
             std::tuple(squared_distance(b, start), b.x, b.y, b.z);
    });
  } else {
    // The square of columns around the camera's: which are loaded, and which
    // sections of each the walk has reached.
    const auto r = static_cast<std::int32_t>(reach), side = 2 * r + 1;
    const auto column_of = [&](BlockPos section) {
      return static_cast<std::size_t>((section.x - start.x + r) + (section.z - start.z + r) * side);
    };
    std::vector<std::uint8_t> loaded(static_cast<std::size_t>(side) * side);
    for (std::int32_t z = -r; z <= r; ++z) {
      for (std::int32_t x = -r; x <= r; ++x) {
        const BlockPos section = start + BlockPos(x, 0, z);
        loaded[column_of(section)] = columns.contains({section.x, section.z});
      }
    }
    std::vector<std::uint8_t> visited(loaded.size() * 16);
    const auto visit = [&](BlockPos section) -> std::uint8_t& {
      return visited[static_cast<std::size_t>(section.y) + 16 * column_of(section)];
    };

    std::vector<visible::Step> steps{visible::Step{start}};
    // The entries of the steps, looked up a batch ahead: the look-ups of a
    // batch are independent, so their cache misses overlap.
    std::vector<const Section*> entries;
    visit(start) = 1;
    for (std::size_t next = 0; next < steps.size(); ++next) {
      if (next == entries.size()) {
        const std::size_t end = std::min(steps.size(), next + visible::lookup_batch);
        for (std::size_t i = next; i < end; ++i) {
          const auto entry = sections.find(steps[i].section);
          entries.push_back(entry == sections.end() ? nullptr : &entry->second);
        }
      }
      const visible::Step step = steps[next];
      // No entry (never meshed, or found empty) or a placeholder: open every way.
      std::uint64_t mask = visible::all_open;
      if (const Section* entry = entries[next]) {
        if (drawn(*entry)) visible.push_back(step.section);
        mask = entry->mesh.visibility.value_or(visible::all_open);
      }
      for (std::uint8_t direction = 0; direction < 6; ++direction) {
        if (step.travelled & (1u << visible::opposite(direction))) continue;
        if (step.entered != visible::from_start && !(mask >> (step.entered * 6 + direction) & 1)) continue;
        const BlockPos neighbour = step.section + visible::offsets[direction];
        if (neighbour.y < 0 || neighbour.y > 15 || horizontal_distance(neighbour, start) > r) continue;
        std::uint8_t& seen = visit(neighbour);
        if (seen || !loaded[column_of(neighbour)] || !visible::sees(frustum, neighbour, camera)) continue;
        seen = 1;
        steps.push_back(
            {neighbour, static_cast<std::uint8_t>(step.travelled | 1u << direction), visible::opposite(direction)});
      }
    }
  }

  far.find_visible(camera, std::clamp(render_distance, 2u, visible::far_reach), frustum);

  std::vector<SectionOrigin> origins;
  origins.reserve(visible.size() + far.visible.size());
  for (const BlockPos section : visible)
    origins.push_back(
        {visible::block_origin(16LL * section.x), 16 * section.y, visible::block_origin(16LL * section.z), 0});
  for (const far::RegionKey region : far.visible)
    origins.push_back(
        {visible::block_origin(128LL * region.x + 64), 128, visible::block_origin(128LL * region.z + 64), 3});
  section_origins.write(device, queue, std::as_bytes(std::span(origins)));

  for (const BlockPos section : visible) {
    gpu_mesh::GpuMesh& mesh = sections.find(section).value().mesh;
    if (!mesh.translucent) continue;
    mesh.translucent->sort(queue, glm::vec3(static_cast<float>(camera[0] - 16.0 * section.x),
                                            static_cast<float>(camera[1] - 16.0 * section.y),
                                            static_cast<float>(camera[2] - 16.0 * section.z)));
  }
}

}  // namespace kv_render::world

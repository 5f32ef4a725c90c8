/*
 * Issues the terrain draw calls for a frame from the sections and far regions already chosen as
 * visible, and returns how many quads were drawn. Both methods bind the section origins as the
 * per-instance buffer in slot 1 and pass a list position as the first instance, so each mesh finds
 * its origin by its place in the visible lists. Opaque drawing shares one quad index buffer; each
 * translucent mesh brings its own index order.
 */
#include "kv_render/pipelines.hpp"
#include "kv_render/world/meshes.hpp"

namespace kv_render::world {

// Every section is instance i of its draw, i its place in the visible list,
// so the "section origins" record i places it.
std::uint32_t WorldMeshes::draw_opaque(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines,
                                       const buffers::QuadIndices& quad_indices) const {
  if (visible.empty() && far.visible.empty()) return 0;
  pass.set_index_buffer(quad_indices.buffer);
  // Slot 1 holds one origin record per visible section, followed by one per visible far region.
  pass.set_vertex_buffer(1, section_origins.buffer);

  std::uint32_t quads = 0;
  // The member pointer picks which optional list of a section's mesh is drawn, so one loop serves
  // both solid and cutout passes.
  const auto draw_lists = [&](const kv_gpu::RenderPipeline& pipeline,
                              std::optional<gpu_mesh::ListBuffer> gpu_mesh::GpuMesh::*list) {
    pass.set_pipeline(pipeline);
    for (std::uint32_t i = 0; i < visible.size(); ++i) {
      const auto found = sections.find(visible[i]);
      // Sections missing from the map or without this list are skipped, but their instance index
      // is still used up, keeping i aligned with the origin records.
      if (found == sections.end() || !(found->second.mesh.*list)) continue;
      const gpu_mesh::ListBuffer& buffer = *(found->second.mesh.*list);
      pass.set_vertex_buffer(0, buffer.vertices);
      // Each quad takes 6 indices, two triangles; a list of 10 quads draws 60 indices.
      pass.draw_indexed(buffer.quads * 6, 1, 0, 0, i);
      quads += buffer.quads;
    }
  };
  draw_lists(pipelines.terrain_solid, &gpu_mesh::GpuMesh::solid);
  draw_lists(pipelines.terrain_cutout, &gpu_mesh::GpuMesh::cutout);

  // Far regions follow the sections in the instance records.
  pass.set_pipeline(pipelines.terrain_solid);
  const auto first_region = static_cast<std::uint32_t>(visible.size());
  for (std::uint32_t j = 0; j < far.visible.size(); ++j) {
    const auto found = far.regions.find(far.visible[j]);
    if (found == far.regions.end() || !found->second.vertices) continue;
    pass.set_vertex_buffer(0, found->second.vertices);
    // Region j takes instance record visible.size() + j; with 5 visible sections, region 0 uses
    // record 5.
    pass.draw_indexed(found->second.quads * 6, 1, 0, 0, first_region + j);
    quads += found->second.quads;
  }
  return quads;
}

std::uint32_t WorldMeshes::draw_translucent(kv_gpu::RenderPass& pass, const pipelines::Pipelines& pipelines) const {
  if (visible.empty()) return 0;
  pass.set_pipeline(pipelines.terrain_translucent);
  pass.set_vertex_buffer(1, section_origins.buffer);
  if (sections.empty()) return 0;

  std::uint32_t quads = 0;
  // Walks the visible list from its last entry to its first, the reverse of the opaque order,
  // while i still names each section's origin record.
  for (auto i = static_cast<std::uint32_t>(visible.size()); i-- > 0;) {
    const auto found = sections.find(visible[i]);
    if (found == sections.end() || !found->second.mesh.translucent) continue;
    const gpu_mesh::Translucent& translucent = *found->second.mesh.translucent;
    pass.set_vertex_buffer(0, translucent.vertices);
    // Each translucent mesh has its own index buffer holding its quad order, so the shared quad
    // indices are not used here.
    pass.set_index_buffer(translucent.order);
    pass.draw_indexed(translucent.quads * 6, 1, 0, 0, i);
    quads += translucent.quads;
  }
  return quads;
}

}  // namespace kv_render::world

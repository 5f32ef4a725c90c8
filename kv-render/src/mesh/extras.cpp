#include "kv_render/mesh/extras.hpp"

namespace kv_render::mesh::extras {

void Extras::collect(const snapshot::Snapshot&, const kv_core::registry::Registry&, BlockPos, StateId) {}

}  // namespace kv_render::mesh::extras

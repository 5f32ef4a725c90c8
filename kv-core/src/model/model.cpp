#include "kv_core/model.hpp"

namespace kv_core::model {

// Model files are not read into elements yet: every model reads, resolves and
// collides as an empty one.

Result<RawModel> RawModel::deserialize(const definition::Document&) { return RawModel{}; }

Result<Model> RawModel::resolve(const definition::TextTable&, const TextureLookup&) const { return Model{}; }

std::vector<Box> RawModel::bounds() const { return {}; }

}  // namespace kv_core::model

#include "kv_core/structure.hpp"

namespace kv_core::structure {

// Structure files are not read yet: each one is refused, so that no structure
// is made up from a file that was not understood.

Result<RawStructure> RawStructure::deserialize(const definition::Document&) {
  return fail("structure files are not read yet");
}

Result<Structure> RawStructure::build(std::string_view, const StateParser&) const {
  return fail("structure files are not read yet");
}

}  // namespace kv_core::structure

#include "kv_core/registry.hpp"

namespace kv_core::registry {

// Garment files are not read yet: no item has a garment.
void Registry::load_wear(const std::filesystem::path&) {}

}  // namespace kv_core::registry

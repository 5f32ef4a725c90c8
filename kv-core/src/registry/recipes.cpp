#include "kv_core/registry.hpp"

namespace kv_core::registry {

// Recipe files are not read yet: the recipe book stays empty.
void Registry::load_recipes(std::span<const std::filesystem::path>) {}

}  // namespace kv_core::registry

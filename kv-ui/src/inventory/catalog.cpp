#include "kv_ui/inventory/catalog.hpp"

namespace kv_ui::inventory::catalog {

Catalog Catalog::build(const kv_core::registry::Registry&) { return {}; }

}  // namespace kv_ui::inventory::catalog

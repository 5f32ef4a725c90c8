#pragma once

// The creative catalog: every item that has a catalog tab, built once from
// the registry and kept in the Ui's memory.

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui::inventory::catalog {

class Catalog {
 public:
  static Catalog build(const kv_core::registry::Registry& registry);
};

}  // namespace kv_ui::inventory::catalog

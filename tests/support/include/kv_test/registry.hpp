#pragma once

// Small registries built in code, step by step as the load builds them, for
// tests of anything that reads a registry:
//
//   kv_test::RegistryBuilder builder;
//   builder.texture("block/stone", kv_test::solid_px("#808080"))
//       .blocks("[[block]]\nid = 'stone'\n[[block]]\nid = 'lamp'\nprops = ['lit']\n");
//   const kv_core::registry::Registry& registry = builder.registry();

#include "kv_core/mobdef.hpp"
#include "kv_core/model.hpp"
#include "kv_core/registry.hpp"

#include <string>
#include <string_view>

namespace kv_test {

// A palette with a "gray" ramp and the 16 dye ramps.
std::string_view test_palette();

// A block model of one element filling the cell and drawing no face, as a
// models file holding only `element = [{ from = [0, 0, 0], to = [16, 16, 16] }]`
// gives.
kv_core::model::RawModel one_box_model();

// The text of a 16 × 16 .px picture in one colour word ("#ff000080" for half
// clear red).
std::string solid_px(std::string_view colour);

class RegistryBuilder {
 public:
  // Starts from the built-in first entries, with test_palette() or the given
  // palette text.
  RegistryBuilder();
  explicit RegistryBuilder(std::string_view palette);

  // A picture source under its key ("block/stone"), as a .px file would give.
  RegistryBuilder& texture(std::string key, std::string_view px);
  // A block model as a models file would give.
  RegistryBuilder& model(std::string name, kv_core::model::RawModel model);
  // Every [[block]] entry of a blocks file text through the block pass, with
  // its colour variants and family; an entry that does not read fails the test.
  RegistryBuilder& blocks(std::string_view toml);
  // Every [[item]] entry of an items file text through the item pass.
  RegistryBuilder& items(std::string_view toml);
  RegistryBuilder& mob(kv_core::mobdef::Mob mob);
  // The spawn eggs of the creatures so far.
  RegistryBuilder& spawn_eggs();

  kv_core::registry::Registry& registry() { return registry_; }

  // The block, the item and the picture id of that name; one that is not
  // there fails the test and gives air, nothing and the missing picture.
  const kv_core::block::Block& block(std::string_view name) const;
  const kv_core::item::Item& item(std::string_view name) const;
  kv_core::block::TextureId texture_id(std::string_view key) const;

 private:
  kv_core::registry::Registry registry_;
};

}  // namespace kv_test

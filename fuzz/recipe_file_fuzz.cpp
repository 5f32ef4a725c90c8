// Loads the input as the one recipe file of a small registry: the file read
// whole, every entry expanded as a template and each table it makes read and
// built, as the registry's load does.

#include "palette.hpp"

#include "kv_core/recipes.hpp"
#include "kv_core/registry.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Planks with stairs and slabs, stone and a stick.
const kv_core::registry::Registry& small_registry() {
  static const kv_core::registry::Registry registry = [] {
    kv_core::registry::Registry made(kv_fuzz::palette());
    kv_core::block::RawBlock planks;
    planks.id = "planks";
    planks.family = {"stairs", "slab"};
    planks.tags = {"wood"};
    planks.flammable = true;
    planks.sound = "wood";
    made.add_block_definition(planks);
    kv_core::block::RawBlock stone;
    stone.id = "stone";
    stone.tags = {"rock"};
    made.add_block_definition(stone);
    kv_core::item::RawItem stick;
    stick.id = "stick";
    made.add_item(stick);
    return made;
  }();
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kv_core::recipes::Source file{"recipes/fuzz", std::string(reinterpret_cast<const char*>(data), size)};
  (void)kv_core::recipes::Recipes::load({&file, 1}, small_registry());
  return 0;
}

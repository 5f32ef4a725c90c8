// Reads the input as a wear file into a small registry of things to wear, as
// the registry's load does: the file whole, each entry on its own, and the
// garments built.

#include "kv_core/registry.hpp"
#include "palette.hpp"
#include "scratch.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Wear items for every slot and a player creature whose parts can be hidden.
kv_core::registry::Registry wardrobe() {
  kv_core::registry::Registry registry(kv_fuzz::palette());
  for (const auto& [id, slot] : {std::pair{"hat", "head"}, {"coat", "chest"}, {"pants", "legs"}, {"boots", "feet"}}) {
    kv_core::item::RawItem item;
    item.id = id;
    item.kind = std::string("wear:") + slot;
    registry.add_item(item);
  }
  kv_core::mobdef::Mob player;
  player.id = "player";
  player.parts.resize(1);
  player.parts[0].name = "hat_brim";
  registry.mob_ids.emplace(player.id, 0);
  registry.mobs.push_back(std::move(player));
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kv_core::registry::Registry base = wardrobe();
  kv_core::registry::Registry registry = base;
  kv_fuzz::put("wear/a.toml", data, size);
  registry.load_wear(kv_fuzz::scratch() / "wear");
  return 0;
}

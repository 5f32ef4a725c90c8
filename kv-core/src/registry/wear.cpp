// Garments from the `wear` files of one data folder.

#include "kv_core/assets.hpp"
#include "registry/building.hpp"

namespace kv_core::registry {
namespace {

// Spelt out: inside the registry `garment` is also the look-up.
using kv_core::garment::Garment;
using kv_core::garment::GarmentFile;
using kv_core::garment::RawGarment;

}  // namespace

// Reads each .toml file in the folder, then every entry in its wear list; a failing step warns
// with the file's stem (and the entry's index when the entry itself is malformed) and skips only
// that file or entry. An entry must name an existing item of kind wear, and its garment is built
// for that item's slot using the file's palette.
void Registry::load_wear(const std::filesystem::path& folder) {
  for (const std::filesystem::path& path : assets::files_with_ext(folder, "toml")) {
    const std::string name = assets::stem(path);
    Result<GarmentFile> file = GarmentFile::record().read_text(definition::file_text(path));
    if (!file) {
      warn(*this, "wear {}: {}", name, file.error());
      continue;
    }
    for (std::size_t index = 0; index < file->wear.size(); ++index) {
      Result<RawGarment> entry = RawGarment::record().read_entry(file->wear[index]);
      if (!entry) {
        warn(*this, "wear {} #{}: {}", name, index, entry.error());
        continue;
      }
      const std::optional<ItemId> id = item_id(entry->item);
      if (!id || items[*id].kind.kind != item::Kind::wear) {
        warn(*this, "wear {}: {} is not something to wear", name, entry->item);
        continue;
      }
      Result<Garment> built = Garment::build(*this, file->palette, *entry, items[*id].kind.slot);
      if (!built) {
        warn(*this, "wear {}: {}", name, built.error());
        continue;
      }
      auto shared = std::make_shared<const Garment>(std::move(*built));
      // A false second means a garment was already stored for this item; the new one replaces it
      // and a warning is given.
      if (!garments.insert_or_assign(*id, std::move(shared)).second) {
        warn(*this, "wear {}: {} is drawn twice", name, entry->item);
      }
    }
  }
}

}  // namespace kv_core::registry

#include "kv_core/item_file.hpp"

#include <fmt/format.h>

namespace kv_core::item {
namespace {

namespace def = definition;

const def::Record<RawItem>& item_record() {
  static const auto record = def::Record<RawItem>("RawItem")
                                 .field("id", &RawItem::id)
                                 .field("name", &RawItem::name)
                                 .field("icon", &RawItem::icon)
                                 .field("kind", &RawItem::kind)
                                 .field("tab", &RawItem::tab)
                                 .field("stack", &RawItem::stack)
                                 .field("lore", &RawItem::lore)
                                 .field("extra", &RawItem::extra)
                                 .field("protect", &RawItem::protect);
  return record;
}

const def::Record<ItemFile>& file_record() {
  static const auto record = def::Record<ItemFile>("ItemFile").field("item", &ItemFile::item);
  return record;
}

}  // namespace

Result<ItemFile> read_item_file(std::string text) { return file_record().read_text(std::move(text)); }

Result<RawItem> read_item(const def::Value& entry) { return item_record().read_entry(entry); }

std::vector<RawItem> read_item_files(std::span<const std::filesystem::path> files, std::vector<std::string>& warnings) {
  std::vector<RawItem> items;
  for (const std::filesystem::path& path : files) {
    Result<ItemFile> file = read_item_file(def::file_text(path));
    if (!file) {
      warnings.push_back(fmt::format("{}: {}", path.string(), file.error()));
      continue;
    }
    for (std::size_t index = 0; index < file->item.size(); ++index) {
      Result<RawItem> raw = read_item(file->item[index]);
      if (!raw) {
        warnings.push_back(fmt::format("{} item #{}: {}", path.string(), index, raw.error()));
        continue;
      }
      items.push_back(std::move(*raw));
    }
  }
  return items;
}

}  // namespace kv_core::item

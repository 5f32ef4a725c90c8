/*
 * Reads item definitions through definition records: file_record reads a file whose "item" field
 * holds the entries, and item_record maps one entry's fields onto a RawItem. read_item_files walks
 * the given files with for_each_entry, which hands over each entry with its path and index. An
 * entry that reads is kept together with its path; one that fails becomes a warning naming the
 * path and index, so one bad item does not drop the others in its file.
 */
#include "kv_core/item_file.hpp"

#include <fmt/format.h>

namespace kv_core::item {
namespace {

namespace def = definition;

// Built once on first use and shared by later calls; every field is added with field, none with
// required.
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

std::vector<ItemDefinition> read_item_files(std::span<const std::filesystem::path> files,
                                            std::vector<std::string>& warnings) {
  std::vector<ItemDefinition> items;
  def::for_each_entry(files, file_record(), &ItemFile::item, warnings,
                      [&](const std::filesystem::path& path, std::size_t index, const def::Value& entry) {
                        Result<RawItem> raw = read_item(entry);
                        if (raw) {
                          items.push_back({std::move(*raw), path});
                        } else {
                          warnings.push_back(fmt::format("{} item #{}: {}", path.string(), index, raw.error()));
                        }
                      });
  return items;
}

}  // namespace kv_core::item

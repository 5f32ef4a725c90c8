/*
 * Turns block definition text into RawBlock values. Two lazily built static records describe the
 * data: one for the file's top level, which binds only the "block" list, and one that maps each
 * key of a block entry to a RawBlock member. read_block_files passes the files and the top-level
 * record to def::for_each_entry and reads each entry it is handed on its own with read_block. An
 * entry that reads is kept as a BlockDefinition with its source path; one that fails becomes a
 * warning naming the file, the entry index and its id, and the other entries are still read.
 */
#include "kv_core/block_file.hpp"

#include <fmt/format.h>

namespace kv_core::block {
namespace {

namespace def = definition;

// The tex field takes either form: a string builds a TexSpec from the name, a table builds one
// from the table, and any other kind of value fails with the fault below.
def::Read<TexSpec> read_tex_spec(const def::Value& value, def::Extra) {
  if (const std::string* name = value.get<std::string>()) return TexSpec(*name);
  if (const def::Table* table = value.get<def::Table>()) return TexSpec(*table);
  return fail(def::Fault{"data did not match any variant of untagged enum TexSpec", {}, {}});
}

// Built on the first call as a function-local static and reused after that. Each field line binds
// one entry key to a RawBlock member, and tex is read through read_tex_spec. The key "default"
// fills the member defaults.
const def::Record<RawBlock>& block_record() {
  static const auto record = def::Record<RawBlock>("RawBlock")
                                 .field("id", &RawBlock::id)
                                 .field("name", &RawBlock::name)
                                 .field("tex", &RawBlock::tex, read_tex_spec)
                                 .field("shape", &RawBlock::shape)
                                 .field("layer", &RawBlock::layer)
                                 .field("tint", &RawBlock::tint)
                                 .field("overlay", &RawBlock::overlay)
                                 .field("hardness", &RawBlock::hardness)
                                 .field("sound", &RawBlock::sound)
                                 .field("light", &RawBlock::light)
                                 .field("opacity", &RawBlock::opacity)
                                 .field("tab", &RawBlock::tab)
                                 .field("family", &RawBlock::family)
                                 .field("colors", &RawBlock::colors)
                                 .field("tags", &RawBlock::tags)
                                 .field("solid", &RawBlock::solid)
                                 .field("opaque", &RawBlock::opaque)
                                 .field("replaceable", &RawBlock::replaceable)
                                 .field("gravity", &RawBlock::gravity)
                                 .field("climbable", &RawBlock::climbable)
                                 .field("flammable", &RawBlock::flammable)
                                 .field("bouncy", &RawBlock::bouncy)
                                 .field("slippery", &RawBlock::slippery)
                                 .field("slow", &RawBlock::slow)
                                 .field("sticky", &RawBlock::sticky)
                                 .field("unmovable", &RawBlock::unmovable)
                                 .field("needs_floor", &RawBlock::needs_floor)
                                 .field("cull_same", &RawBlock::cull_same)
                                 .field("leaves", &RawBlock::leaves)
                                 .field("interact", &RawBlock::interact)
                                 .field("facing", &RawBlock::facing)
                                 .field("props", &RawBlock::props)
                                 .field("default", &RawBlock::defaults)
                                 .field("model_tex", &RawBlock::model_tex)
                                 .field("alt_model", &RawBlock::alt_model)
                                 .field("alt_tex", &RawBlock::alt_tex)
                                 .field("join", &RawBlock::join)
                                 .field("item", &RawBlock::item)
                                 .field("lore", &RawBlock::lore);
  return record;
}

// Only the "block" key is bound here. That member is also passed to for_each_entry below as the
// place the entries come from.
const def::Record<BlockFile>& file_record() {
  static const auto record = def::Record<BlockFile>("BlockFile").field("block", &BlockFile::block);
  return record;
}

}  // namespace

Result<BlockFile> read_block_file(std::string text) { return file_record().read_text(std::move(text)); }

// Reads one entry at a time, so read_block_files can report a failure for each entry rather than
// for the whole file.
Result<RawBlock> read_block(const def::Value& entry) { return block_record().read_entry(entry); }

// Gives a label for warnings: the entry's "id" when the entry is a table holding a string there.
// It gives "?" for an entry that is not a table, and for a missing or non-string id.
std::string entry_id(const def::Value& entry) {
  if (const def::Table* table = entry.get<def::Table>()) {
    const auto id = table->find("id");
    if (id != table->end()) {
      if (const std::string* text = id->second.get<std::string>()) return *text;
    }
  }
  return "?";
}

std::vector<BlockDefinition> read_block_files(std::span<const std::filesystem::path> files,
                                              std::vector<std::string>& warnings) {
  std::vector<BlockDefinition> definitions;
  def::for_each_entry(files, file_record(), &BlockFile::block, warnings,
                      [&](const std::filesystem::path& path, std::size_t index, const def::Value& entry) {
                        Result<RawBlock> raw = read_block(entry);
                        if (raw) {
                          definitions.push_back({std::move(*raw), path});
                        } else {
                          warnings.push_back(
                              fmt::format("{} block #{} ({}): {}", path.string(), index, entry_id(entry), raw.error()));
                        }
                      });
  return definitions;
}

}  // namespace kv_core::block

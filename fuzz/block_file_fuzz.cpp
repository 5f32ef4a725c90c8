// Reads the input as a blocks file, then every entry on its own, as the
// registry's load does.

#include "kv_core/block_file.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = kv_core::block::read_block_file(std::string(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  for (const kv_core::definition::Value& entry : file->block) {
    (void)kv_core::block::entry_id(entry);
    (void)kv_core::block::read_block(entry);
  }
  return 0;
}

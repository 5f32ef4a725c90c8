// Reads the input as an items file, then every entry on its own, as the
// registry's load does.

#include "kv_core/item_file.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = kv_core::item::read_item_file(std::string(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  for (const kv_core::definition::Value& entry : file->item) (void)kv_core::item::read_item(entry);
  return 0;
}

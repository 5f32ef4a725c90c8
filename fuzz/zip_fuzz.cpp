// Opens the input as a zip archive and reads every entry it lists, so the
// offset checks and the inflate limit meet hostile bytes.

#include "kv_content/zip.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto zip = kv_content::zip::Zip::open(std::string(reinterpret_cast<const char*>(data), size));
  if (!zip) return 0;
  for (const auto& [name, entry] : zip->entries()) {
    const auto bytes = zip->read(name);
    if (bytes && bytes->size() > kv_content::zip::max_entry_size) __builtin_trap();
  }
  return 0;
}

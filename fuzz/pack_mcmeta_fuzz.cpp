// Lists a folder pack whose only file is the input as its pack.mcmeta, so
// the description is read from its text component.

#include "scratch.hpp"

#include "kv_content/packs.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv_fuzz::put("resourcepacks/p/pack.mcmeta", data, size);
  const auto packs = kv_content::packs::list(kv_fuzz::scratch());
  if (packs.size() != 1) __builtin_trap();
  // At most 120 characters of at most 4 bytes.
  if (packs.front().description.size() > 480) __builtin_trap();
  return 0;
}

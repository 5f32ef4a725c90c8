// Lists a folder pack whose pack.toml is the input; the texts a manifest
// gives must come out cut to their limits.

#include "scratch.hpp"

#include "kv_content/packs.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv_fuzz::put("resourcepacks/p/pack.toml", data, size);
  const auto packs = kv_content::packs::list(kv_fuzz::scratch());
  if (packs.size() != 1) __builtin_trap();
  const auto& pack = packs.front();
  // At most 4 bytes a character: 40, 160, 16 and 40 characters.
  if (pack.name.size() > 160 || pack.description.size() > 640 || pack.version.size() > 64 || pack.author.size() > 160)
    __builtin_trap();
  return 0;
}

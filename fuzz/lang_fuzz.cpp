// Loads the input as the one Japanese language file of a folder, then looks
// up its first lines in the catalog it gives, so the patterns it defines meet
// texts made to match them.

#include "scratch.hpp"

#include "kv_core/lang.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lang = kv_core::lang;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv_fuzz::put("lang/ja.toml", data, size);
  const lang::Loaded loaded = lang::load(kv_fuzz::scratch(), lang::Lang::ja);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int line = 0; line < 8 && start < text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Longer texts never reach the catalog.
    if (end - start <= lang::max_translated_size) (void)loaded.catalog.get(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}

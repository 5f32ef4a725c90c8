// Reads the input as the pack index. Whatever it holds, at most 64 offers
// come out, each within the rules an offer must keep, and the store's
// version test and download address take them.

#include "kv_content/store.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace store = kv_content::store;

namespace {

bool is_lower_hex(std::string_view text) {
  return text.size() == 64 &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto offers = store::parse_index(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!offers) return 0;
  if (offers->size() > store::max_offers) __builtin_trap();
  for (const store::Offer& offer : *offers) {
    if (!store::is_pack_id(offer.id) || !is_lower_hex(offer.sha256) || offer.size == 0 ||
        offer.size > store::max_pack_size || offer.file.empty())
      __builtin_trap();
    // At most 4 bytes a character: 40, 160 and 16 characters.
    if (offer.name.size() > 160 || offer.description.size() > 640 || offer.version.size() > 64) __builtin_trap();
    (void)store::newer(offer.version, "1.2.0");
    (void)store::address("https://example.com/", offer.file);
  }
  return 0;
}

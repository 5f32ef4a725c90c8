// Reads the input as a creature file and builds what reads, as the
// registry's load does.

#include "kv_core/mobdef.hpp"
#include "palette.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto mob = kv_core::mobdef::RawMob::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (mob) (void)mob->build(kv_fuzz::palette());
  return 0;
}

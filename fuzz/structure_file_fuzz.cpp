// Reads the input as a structure file and builds what reads, as the
// registry's load does, with a block-state parser that knows a few blocks.

#include "kv_core/structure.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = kv_core::definition::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!document) return 0;
  const auto raw = kv_core::structure::RawStructure::deserialize(*document);
  if (!raw) return 0;
  const auto parse_state = [](std::string_view text) -> kv_core::Result<kv_core::block::StateId> {
    if (text == "stone") return kv_core::block::StateId{1};
    if (text == "dirt") return kv_core::block::StateId{2};
    return kv_core::fail(std::string("unknown block"));
  };
  (void)raw->build("fuzz", parse_state);
  return 0;
}

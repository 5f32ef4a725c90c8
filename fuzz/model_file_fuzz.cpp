// Reads the input as a block model file, then resolves it and takes its
// boxes, as the registry's block pass does.

#include "kv_core/model.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = kv_core::definition::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!document) return 0;
  const auto model = kv_core::model::RawModel::deserialize(*document);
  if (!model) return 0;
  const kv_core::definition::TextTable textures{{"side", "stone"}};
  (void)model->resolve(textures, [](std::string_view name) { return static_cast<kv_core::block::TextureId>(name.size()); });
  (void)model->bounds();
  return 0;
}

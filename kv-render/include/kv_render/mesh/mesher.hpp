#pragma once

// The mesher's shared state: the registry and the alpha class of every block
// texture. A stand-in until the mesher itself (section snapshots, quads,
// smooth light and the mesher loop) replaces it; it meshes nothing yet.

#include "kv_render/textures/mips.hpp"

#include <memory>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh {

class Mesher {
 public:
  Mesher(std::shared_ptr<const kv_core::registry::Registry> registry,
         std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha)
      : registry_(std::move(registry)), alpha_(std::move(alpha)) {}

  const kv_core::registry::Registry& registry() const { return *registry_; }
  // By texture id.
  const std::vector<textures::mips::Alpha>& alpha() const { return *alpha_; }

 private:
  std::shared_ptr<const kv_core::registry::Registry> registry_;
  std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha_;
};

}  // namespace kv_render::mesh

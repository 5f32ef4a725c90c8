#include "kv_render/paint.hpp"

namespace kv_render::paint {

SceneView paint_scene(renderer::Renderer&, const renderer::FrameInput&, double, std::uint32_t, std::uint32_t) {
  return {};
}

}  // namespace kv_render::paint

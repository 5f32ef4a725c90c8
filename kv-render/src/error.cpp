/*
 * Builds the message text shown for each kind of render error from its kind and stored detail.
 */
#include "kv_render/error.hpp"

namespace kv_render::error {

std::string RenderError::text() const {
  switch (kind_) {
    case Kind::no_device: return "no graphics device: " + detail_;
    case Kind::surface: return "window surface: " + detail_;
    case Kind::assets: return "assets: " + detail_;
    case Kind::out_of_memory: return "graphics memory is full";
    case Kind::read_back: return "could not read the picture back: " + detail_;
  }
  // Reached only for a kind outside the listed ones; the bare detail is returned.
  return detail_;
}

}  // namespace kv_render::error

#pragma once

// A decoded picture: one or more frames of RGBA pixels, with how the texture
// animation shows them.

#include "kv_core/color.hpp"

#include <cstdint>
#include <vector>

namespace kv_core::pixel {

struct PxImage {
  // Each frame holds width × height colours, row by row from the top.
  std::vector<std::vector<Color>> frames;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Ticks of the texture animation each frame is shown; at least 1.
  std::uint16_t frame_time = 1;
  // Whether the animation blends each frame into the next.
  bool interpolate = false;

  // One frame of transparent black.
  static PxImage blank(std::uint32_t width, std::uint32_t height);
  // The 16 × 16 stand-in for a picture that could not be read: a magenta and
  // near-black checkerboard of 8 × 8 squares.
  static PxImage missing();

  friend bool operator==(const PxImage&, const PxImage&) = default;
};

}  // namespace kv_core::pixel

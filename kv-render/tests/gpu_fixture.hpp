#pragma once

// A headless device for the renderer's tests, and read-backs of what they
// uploaded. Without EGL a test is skipped, except under CI=true, where that
// fails it.

#include "kv_core/color.hpp"
#include "kv_core/log.hpp"
#include "kv_gpu/gpu.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kv_render_test {

// Rows from the top.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<kv_core::Color> pixels;

  kv_core::Color at(std::uint32_t x, std::uint32_t y) const { return pixels.at(std::size_t{y} * width + x); }
};

// One level of one layer of a texture made with copy_src, through a mapped buffer.
Picture read_back(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const kv_gpu::Texture& texture,
                  std::uint32_t level = 0, std::uint32_t layer = 0);

class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Fails the test on any GPU error.
  void TearDown() override;

  Picture read_back(const kv_gpu::Texture& texture, std::uint32_t level = 0, std::uint32_t layer = 0) const {
    return kv_render_test::read_back(device, queue, texture, level, layer);
  }

  kv_core::log::Capture log;
  kv_gpu::Instance instance;
  kv_gpu::Adapter adapter;
  kv_gpu::Device device;
  kv_gpu::Queue queue;
};

}  // namespace kv_render_test

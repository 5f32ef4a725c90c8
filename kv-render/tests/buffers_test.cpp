/*
 * Tests the quad index list and two GPU buffers that grow to powers of two: QuadIndices, sized in
 * quads, and GrowBuffer, sized in bytes. Whether a buffer was reallocated is seen by comparing its
 * state pointer before and after a call.
 */
#include "kv_render/buffers.hpp"

#include "gpu_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace kv_render_test {
namespace {

using kv_gpu::BufferUsage;
using kv_render::buffers::GrowBuffer;
using kv_render::buffers::quad_indices;
using kv_render::buffers::QuadIndices;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(QuadIndexList, GivesTwoTrianglesPerQuad) {
  // Quad n uses vertices 4n to 4n + 3 as the triangles (0, 1, 2) and (0, 2, 3) of those four.
  EXPECT_THAT(quad_indices(2), ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
  EXPECT_THAT(quad_indices(0), IsEmpty());
}

using Buffers = GpuTest;

TEST_F(Buffers, QuadIndicesGrowToThePowerOfTwoAndOnlyWhenShort) {
  QuadIndices indices(device, 16384);
  EXPECT_EQ(indices.capacity, 16384u);
  indices.ensure(device, 16385);
  EXPECT_EQ(indices.capacity, 32768u);
  // Six indices per quad at four bytes each: 32768 * 24 bytes.
  EXPECT_EQ(indices.buffer.size(), 32768u * 6 * 4);
  EXPECT_EQ(indices.buffer.usage(), BufferUsage::index);
  const auto* grown = indices.buffer.state().get();
  indices.ensure(device, 20000);
  EXPECT_EQ(indices.buffer.state().get(), grown);
  EXPECT_EQ(indices.capacity, 32768u);
}

TEST_F(Buffers, GrowBufferGrowsToThePowerOfTwoAndNeverShrinks) {
  GrowBuffer vertices(device, "interface");
  EXPECT_EQ(vertices.buffer.size(), 4096u);
  EXPECT_EQ(vertices.buffer.usage(), BufferUsage::vertex | BufferUsage::copy_dst);

  const auto* first = vertices.buffer.state().get();
  // An empty write keeps the 4096-byte starting buffer.
  vertices.write(device, queue, {});
  EXPECT_EQ(vertices.buffer.state().get(), first);

  const std::vector<std::byte> bytes(4097, std::byte{7});
  // 4097 bytes is one past the starting size, so the buffer doubles to 8192 and keeps its usage
  // and label.
  vertices.write(device, queue, bytes);
  EXPECT_NE(vertices.buffer.state().get(), first);
  EXPECT_EQ(vertices.buffer.size(), 8192u);
  EXPECT_EQ(vertices.buffer.usage(), BufferUsage::vertex | BufferUsage::copy_dst);
  EXPECT_EQ(vertices.label, "interface");

  const auto* grown = vertices.buffer.state().get();
  // A smaller write reuses the grown buffer; it does not shrink back.
  vertices.write(device, queue, std::span(bytes).first(100));
  EXPECT_EQ(vertices.buffer.state().get(), grown);
  EXPECT_EQ(vertices.buffer.size(), 8192u);
}

}  // namespace
}  // namespace kv_render_test

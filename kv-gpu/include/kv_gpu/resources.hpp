#pragma once

// Buffers, textures, their views and samplers.

#include "kv_core/result.hpp"
#include "kv_gpu/handle.hpp"
#include "kv_gpu/types.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kv_gpu {

namespace detail {
struct BufferState;
struct TextureState;
struct TextureViewState;
struct SamplerState;
}  // namespace detail

// A new buffer reads as zeros.
struct BufferDescriptor {
  std::string label{};
  std::uint64_t size = 0;
  BufferUsage usage = BufferUsage::none;
};

// A buffer created holding `contents`.
struct BufferInitDescriptor {
  std::string label{};
  std::span<const std::byte> contents{};
  BufferUsage usage = BufferUsage::none;
};

class Buffer : public detail::Handle<detail::BufferState> {
 public:
  using Handle::Handle;

  std::uint64_t size() const;
  BufferUsage usage() const;

  // Asks for the whole buffer to be mapped for reading (the buffer needs
  // BufferUsage::map_read). The callback runs inside a later Device::poll,
  // or at once with the error when the request is refused. While mapped the
  // buffer cannot be used by the GPU.
  void map_read(std::function<void(kv_core::Status)> callback) const;
  // The mapped bytes; empty when the buffer is not mapped.
  std::span<const std::byte> mapped_range() const;
  void unmap() const;
};

// Textures are 2D, or 2D arrays when they have more than one layer.
struct TextureDescriptor {
  std::string label{};
  Extent3d size{};
  std::uint32_t mip_level_count = 1;
  TextureFormat format = TextureFormat::rgba8_unorm;
  TextureUsage usage = TextureUsage::none;
};

enum class TextureViewDimension { d2, d2_array };

// A view covers the whole texture: every level and layer. Its dimension must
// match the texture's (d2 for one layer, d2_array for more); none picks it.
struct TextureViewDescriptor {
  std::string label{};
  std::optional<TextureViewDimension> dimension{};
};

class TextureView : public detail::Handle<detail::TextureViewState> {
 public:
  using Handle::Handle;
};

// A new texture reads as zeros (transparent black) at every level.
class Texture : public detail::Handle<detail::TextureState> {
 public:
  using Handle::Handle;

  TextureView create_view(const TextureViewDescriptor& descriptor = {}) const;

  Extent3d size() const;
  std::uint32_t mip_level_count() const;
  TextureFormat format() const;
  TextureUsage usage() const;
};

struct SamplerDescriptor {
  std::string label{};
  AddressMode address_mode_u = AddressMode::clamp_to_edge;
  AddressMode address_mode_v = AddressMode::clamp_to_edge;
  FilterMode mag_filter = FilterMode::nearest;
  FilterMode min_filter = FilterMode::nearest;
  FilterMode mipmap_filter = FilterMode::nearest;
  float lod_min_clamp = 0;
  float lod_max_clamp = 32;
};

class Sampler : public detail::Handle<detail::SamplerState> {
 public:
  using Handle::Handle;
};

}  // namespace kv_gpu

#pragma once

// The objects behind the handles. Each keeps its device alive and releases
// its GL object when the last user lets go. An object whose creation failed
// has no GL object (name 0) and is invalid.

#include "device_state.hpp"
#include "kv_gpu/binding.hpp"
#include "kv_gpu/pipeline.hpp"
#include "kv_gpu/resources.hpp"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kv_gpu::detail {

inline constexpr std::uint32_t max_bind_groups = 4;
inline constexpr std::uint32_t max_vertex_buffers = 8;

struct Object {
  Object(std::shared_ptr<DeviceState> device, std::string label)
      : device(std::move(device)), label(std::move(label)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::shared_ptr<DeviceState> device;
  std::string label;
};

struct BufferState : Object {
  using Object::Object;
  ~BufferState();

  GLuint name = 0;
  std::uint64_t size = 0;
  BufferUsage usage = BufferUsage::none;
  enum class Map { unmapped, pending, mapped } map = Map::unmapped;
  std::span<const std::byte> mapped;
};

struct TextureState : Object {
  using Object::Object;
  ~TextureState();

  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;  // GL_TEXTURE_2D_ARRAY with more than one layer
  Extent3d size;
  std::uint32_t mip_level_count = 1;
  TextureFormat format = TextureFormat::rgba8_unorm;
  TextureUsage usage = TextureUsage::none;
};

struct TextureViewState {
  std::shared_ptr<TextureState> texture;
  std::string label;
  TextureViewDimension dimension = TextureViewDimension::d2;
  bool valid = false;
};

struct SamplerState : Object {
  using Object::Object;
  ~SamplerState();

  GLuint name = 0;
};

struct BindGroupLayoutState : Object {
  using Object::Object;

  std::vector<BindGroupLayoutEntry> entries;
  bool valid = false;
};

// Two layouts with the same entries are interchangeable.
bool same_entries(const BindGroupLayoutState& a, const BindGroupLayoutState& b);

using BoundResource =
    std::variant<std::shared_ptr<BufferState>, std::shared_ptr<TextureViewState>, std::shared_ptr<SamplerState>>;

struct BindGroupState : Object {
  using Object::Object;

  std::shared_ptr<BindGroupLayoutState> layout;
  std::vector<BoundResource> resources;  // one per layout entry, in the layout's order
  bool valid = false;
};

struct PipelineLayoutState : Object {
  using Object::Object;

  std::vector<std::shared_ptr<BindGroupLayoutState>> groups;
  bool valid = false;
};

enum class Stage { vertex, fragment };

struct ShaderModuleState : Object {
  using Object::Object;
  ~ShaderModuleState();

  struct Compiled {
    GLuint shader = 0;  // 0 when compiling failed
    std::string log;
  };
  // Compiles the stage with that entry point once; later calls reuse it.
  const Compiled& compile(Stage stage, const std::string& entry_point);

  std::string source;
  std::map<std::pair<Stage, std::string>, Compiled> compiled;
};

// A resource a pipeline's program reads, found by its place in the bind groups.
struct ResourceSlot {
  std::uint32_t group = 0;
  std::uint32_t entry = 0;  // index into the group's layout entries
};

struct UniformSlot {
  ResourceSlot buffer;
  GLuint point = 0;  // uniform buffer binding point
  std::uint64_t min_size = 0;
};

struct TextureSlot {
  ResourceSlot texture;
  ResourceSlot sampler;
  GLuint unit = 0;
};

struct RenderPipelineState : Object {
  using Object::Object;
  ~RenderPipelineState();

  GLuint program = 0;
  std::shared_ptr<PipelineLayoutState> layout;
  std::vector<VertexBufferLayout> buffers;
  PrimitiveState primitive;
  std::optional<DepthStencilState> depth_stencil;
  ColorTargetState target;
  std::vector<UniformSlot> uniforms;
  std::vector<TextureSlot> textures;
};

}  // namespace kv_gpu::detail

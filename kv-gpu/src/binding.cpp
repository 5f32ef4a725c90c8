/*
 * Builds and validates bind group layouts, bind groups and pipeline layouts. Each create call
 * makes its state object up front and returns it even on failure. An error is reported through the
 * device's invalid() and the object keeps valid false, which later steps test: a group needs a
 * valid layout, and a pipeline layout needs valid group layouts. Bind groups store their
 * resources' shared states in layout-entry order, so index i of resources matches entry i of the
 * layout.
 */
#include "device_state.hpp"
#include "formats.hpp"
#include "kv_gpu/device.hpp"
#include "objects.hpp"

#include <algorithm>
#include <set>

namespace kv_gpu {

namespace detail {

// Order matters: the same entries listed in another order, or a different count, compare unequal.
bool same_entries(const BindGroupLayoutState& a, const BindGroupLayoutState& b) {
  return std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(),
                    [](const BindGroupLayoutEntry& x, const BindGroupLayoutEntry& y) {
                      return x.binding == y.binding && x.name == y.name && x.type == y.type;
                    });
}

}  // namespace detail

namespace {

std::string_view type_name(BindingType type) {
  switch (type) {
    case BindingType::uniform_buffer: return "a uniform buffer";
    case BindingType::sampler: return "a sampler";
    case BindingType::texture_2d: return "a 2D texture";
    case BindingType::texture_2d_array: return "a 2D array texture";
  }
  // Reached only for a value outside the enum.
  return "a resource";
}

bool kind_matches(BindingType type, const BindingResource& resource) {
  // A null pointer in any alternative fails before the type check, so the message names the wanted
  // kind.
  if (std::visit([](auto* handle) { return handle == nullptr; }, resource)) return false;
  switch (type) {
    case BindingType::uniform_buffer: return std::holds_alternative<const Buffer*>(resource);
    case BindingType::sampler: return std::holds_alternative<const Sampler*>(resource);
    case BindingType::texture_2d:
    // Both texture kinds take a view here; the view's dimension is checked in binding_problem.
    case BindingType::texture_2d_array: return std::holds_alternative<const TextureView*>(resource);
  }
  return false;
}

// Why `resource` cannot be bound where the layout wants `type`; empty when it can.
std::string binding_problem(BindingType type, const BindingResource& resource) {
  // Checks run in order and the first failure is the one reported. Buffers and samplers count as
  // invalid when their state has no name.
  if (!kind_matches(type, resource)) return fmt::format("it needs {}", type_name(type));
  if (auto* buffer = std::get_if<const Buffer*>(&resource)) {
    if (!(*buffer)->state()->name) return "the buffer is invalid";
    if (!contains((*buffer)->usage(), BufferUsage::uniform)) return "the buffer was not made for uniform use";
    return {};
  }
  if (auto* sampler = std::get_if<const Sampler*>(&resource)) return (*sampler)->state()->name ? "" : "the sampler is invalid";
  const auto& view = *std::get<const TextureView*>(resource)->state();
  // texture_2d wants a one-layer d2 view; texture_2d_array wants d2_array.
  const auto wanted = type == BindingType::texture_2d ? TextureViewDimension::d2 : TextureViewDimension::d2_array;
  if (!view.valid) return "the view is invalid";
  if (view.dimension != wanted) return "the view's dimension does not match";
  if (!contains(view.texture->usage, TextureUsage::texture_binding)) return "the texture was not made for binding";
  if (detail::is_depth(view.texture->format)) return "depth textures cannot be sampled as colours";
  return {};
}

detail::BoundResource bind(const BindingResource& resource) {
  // The group holds each resource's shared state, so dropping the caller's handle does not free
  // it.
  return std::visit([](auto* handle) -> detail::BoundResource { return handle->state(); }, resource);
}

}  // namespace

BindGroupLayout Device::create_bind_group_layout(const BindGroupLayoutDescriptor& descriptor) const {
  auto layout = std::make_shared<detail::BindGroupLayoutState>(state_, descriptor.label);
  // Entries are copied before checking, so an invalid layout still carries them.
  layout->entries = descriptor.entries;
  std::set<std::uint32_t> bindings;
  std::set<std::string> names;
  for (const auto& entry : descriptor.entries) {
    // Names must be unique and non-empty because shaders find resources by name. For example,
    // entries (0, "u") and (1, "u") fail on the second name.
    if (!bindings.insert(entry.binding).second || !names.insert(entry.name).second || entry.name.empty()) {
      state_->invalid(fmt::format("{}: binding {} ('{}') is not the only one with its number and name",
                                  detail::describe("bind group layout", descriptor.label), entry.binding, entry.name));
      return BindGroupLayout(layout);
    }
  }
  layout->valid = true;
  return BindGroupLayout(layout);
}

BindGroup Device::create_bind_group(const BindGroupDescriptor& descriptor) const {
  auto group = std::make_shared<detail::BindGroupState>(state_, descriptor.label);
  const auto what = detail::describe("bind group", descriptor.label);
  if (!descriptor.layout || !descriptor.layout->state()->valid) {
    state_->invalid(what + ": the layout is missing or invalid");
    return BindGroup(group);
  }
  group->layout = descriptor.layout->state();
  const auto& layout_entries = group->layout->entries;
  // Equal counts plus a lookup per layout binding cover every case: layout bindings 0 and 1 with
  // entries 0 and 0 pass the count but fail at binding 1 with nothing bound.
  if (descriptor.entries.size() != layout_entries.size()) {
    state_->invalid(fmt::format("{}: {} entries for a layout of {}", what, descriptor.entries.size(),
                                layout_entries.size()));
    return BindGroup(group);
  }
  for (const auto& wanted : layout_entries) {
    auto entry = std::find_if(descriptor.entries.begin(), descriptor.entries.end(),
                              [&](const BindGroupEntry& e) { return e.binding == wanted.binding; });
    const auto problem =
        entry == descriptor.entries.end() ? std::string("nothing is bound") : binding_problem(wanted.type, entry->resource);
    if (!problem.empty()) {
      state_->invalid(fmt::format("{}: binding {} ('{}'): {}", what, wanted.binding, wanted.name, problem));
      // A failed group drops what it had bound so far.
      group->resources.clear();
      return BindGroup(group);
    }
    group->resources.push_back(bind(entry->resource));
  }
  group->valid = true;
  return BindGroup(group);
}

PipelineLayout Device::create_pipeline_layout(const PipelineLayoutDescriptor& descriptor) const {
  auto layout = std::make_shared<detail::PipelineLayoutState>(state_, descriptor.label);
  // More than detail::max_bind_groups is refused before any layout is looked at.
  if (descriptor.bind_group_layouts.size() > detail::max_bind_groups) {
    state_->invalid(fmt::format("{}: more than {} bind groups", detail::describe("pipeline layout", descriptor.label),
                                detail::max_bind_groups));
    return PipelineLayout(layout);
  }
  for (const auto* group : descriptor.bind_group_layouts) {
    if (!group || !group->state()->valid) {
      state_->invalid(detail::describe("pipeline layout", descriptor.label) + ": a bind group layout is missing or invalid");
      return PipelineLayout(layout);
    }
    layout->groups.push_back(group->state());
  }
  layout->valid = true;
  return PipelineLayout(layout);
}

}  // namespace kv_gpu

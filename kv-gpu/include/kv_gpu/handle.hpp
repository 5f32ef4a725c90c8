#pragma once

// Every object of the layer is a move-only handle that owns its GPU object.
// The object itself is shared with whatever still uses it (a bind group
// holds its views, a command buffer its pipelines), so dropping a handle
// early is always safe, as in WebGPU. A default-made or moved-from handle is
// empty and must not be used.

#include <memory>
#include <utility>

namespace kv_gpu::detail {

template <class State>
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  Handle(Handle&&) noexcept = default;
  Handle& operator=(Handle&&) noexcept = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() = default;

  explicit operator bool() const { return state_ != nullptr; }

  // The layer's own view of the object.
  const std::shared_ptr<State>& state() const { return state_; }

 protected:
  std::shared_ptr<State> state_;
};

}  // namespace kv_gpu::detail

#include "context.hpp"

namespace kv_gpu::detail {

namespace {
thread_local Context* current = nullptr;
}

bool Context::make_current() {
  if (current == this) return true;
  if (!activate()) return false;
  current = this;
  return true;
}

void Context::forget() {
  if (current == this) current = nullptr;
}

}  // namespace kv_gpu::detail

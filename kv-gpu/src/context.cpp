/*
 * Keeps a per-thread record of the current Context, so make_current skips redundant switches and
 * deactivates the previous context before activating another.
 */
#include "context.hpp"

namespace kv_gpu::detail {

namespace {
thread_local Context* current = nullptr;
}

bool Context::make_current() {
  if (current == this) return true;
  release_current();
  if (!activate()) return false;
  current = this;
  return true;
}

void Context::release_current() {
  if (current) current->deactivate();
  current = nullptr;
}

void Context::forget() {
  if (current == this) release_current();
}

}  // namespace kv_gpu::detail

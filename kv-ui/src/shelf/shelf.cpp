/*
 * Guards Shelf contents with a mutex: snapshot returns a copy taken under the lock, and
 * take_rescan reads and clears the rescan flag in one locked step.
 */
#include "kv_ui/shelf/shelf.hpp"

#include <utility>

namespace kv_ui::shelf {

Contents Shelf::snapshot() const {
  const std::lock_guard lock(mutex_);
  return contents_;
}

bool Shelf::take_rescan() {
  const std::lock_guard lock(mutex_);
  return std::exchange(contents_.rescan, false);
}

}  // namespace kv_ui::shelf

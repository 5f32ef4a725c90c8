#pragma once

// The kind table keeps related components next to each other; the wire's
// rules test runs of it.

#include "kv_redstone/wire.hpp"

namespace kv_redstone::wire {

// Whether `kind` lies in the run from `first` to `last`, both included.
inline bool kind_in(RedstoneKind kind, RedstoneKind first, RedstoneKind last) { return first <= kind && kind <= last; }

}  // namespace kv_redstone::wire

#pragma once

#include "context.hpp"
#include "kv_gpu/instance.hpp"

#include <memory>

namespace kv_gpu::detail {

struct AdapterState {
  std::shared_ptr<Context> context;
  AdapterInfo info;
  Limits limits;
  bool clip_control = false;  // the driver has glClipControl
  bool used = false;          // it gave its device
};

}  // namespace kv_gpu::detail

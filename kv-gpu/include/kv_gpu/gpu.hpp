#pragma once

// The GPU layer: the WebGPU object model on OpenGL 3.3 core.

#include "kv_gpu/binding.hpp"
#include "kv_gpu/command.hpp"
#include "kv_gpu/device.hpp"
#include "kv_gpu/instance.hpp"
#include "kv_gpu/pipeline.hpp"
#include "kv_gpu/resources.hpp"
#include "kv_gpu/surface.hpp"
#include "kv_gpu/types.hpp"

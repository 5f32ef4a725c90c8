#pragma once

// What the renderer remembers of each entity it drew lately, to animate it
// smoothly from frame to frame. Only the living pass changes it.

namespace kv_render::entity::motion {

struct Motion {};

}  // namespace kv_render::entity::motion

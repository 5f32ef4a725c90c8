#pragma once

// The sky's star field. A stand-in until the sky replaces it: no stars.

namespace kv_render::env::sky {

struct Star {};

}  // namespace kv_render::env::sky

#pragma once

// The item models, made on first use and kept for the renderer's life. A
// stand-in until the item models replace it: it holds none.

namespace kv_render::items {

class ItemModels {};

}  // namespace kv_render::items

#pragma once

// Garments: what a wearable item draws on the player, read from the `wear`
// files of a data folder.

namespace kv_core::garment {

struct Garment {};

}  // namespace kv_core::garment

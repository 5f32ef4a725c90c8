#pragma once

// Player skins: a 64 × 64 picture of the player figure's unfolded boxes, cut
// into the six faces of each of the twelve player parts (the body parts and
// their outer layer). A slim skin has arms three pixels wide instead of four.

#include "kv_core/mobdef.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kv_core::skin {

inline constexpr std::uint32_t skin_size = 64;

// Where one part's box lies unfolded in the picture.
struct SkinPart {
  std::string_view name;
  std::uint32_t u = 0, v = 0;  // the top-left corner of the unfolded box
  std::uint32_t w = 0, h = 0, d = 0;
  bool arm = false;      // three pixels wide in a slim skin
  bool overlay = false;  // a part of the outer layer
};

inline constexpr std::array<SkinPart, 12> layout{{
    {"head", 0, 0, 8, 8, 8, false, false},
    {"body", 16, 16, 8, 12, 4, false, false},
    {"arm_right", 40, 16, 4, 12, 4, true, false},
    {"arm_left", 32, 48, 4, 12, 4, true, false},
    {"leg_right", 0, 16, 4, 12, 4, false, false},
    {"leg_left", 16, 48, 4, 12, 4, false, false},
    {"hat", 32, 0, 8, 8, 8, false, true},
    {"jacket", 16, 32, 8, 12, 4, false, true},
    {"sleeve_right", 40, 32, 4, 12, 4, true, true},
    {"sleeve_left", 48, 48, 4, 12, 4, true, true},
    {"pants_right", 0, 32, 4, 12, 4, false, true},
    {"pants_left", 0, 48, 4, 12, 4, false, true},
}};

struct NamedFaces {
  std::string_view name;
  mobdef::PartFaces faces;  // front, back, left, right, top, bottom
};

struct PlayerSkin {
  std::vector<std::uint8_t> pixels;  // RGBA, row-major from the top: 64 × 64 × 4 bytes
  std::uint64_t id = 0;              // the identity cut skins are cached by
  bool slim = false;

  // The faces of every part of the layout, in its order. The top face is
  // turned half round and the bottom one flipped upside down, as the box
  // unfolds; pixels the picture lacks read clear.
  std::vector<NamedFaces> faces() const;
};

// The creature with arms and sleeves three units wide, each narrowed on its
// outer side, and without faces or variants: the skin supplies those.
mobdef::Mob slim_model(const mobdef::Mob& player);

}  // namespace kv_core::skin

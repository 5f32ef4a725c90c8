#pragma once

// Custom player bodies: a textured model of named bones and boxes fitted to
// the player creature. Each bone is given a role and, where its name says
// which, the player's own part name (head, body, arm_left ...), so that the
// player's poses and worn garments find it; each box becomes a part of its
// own with its six faces cut out of the model's texture.

#include "kv_core/mobdef.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_core::playermodel {

// Where one face of a box lies on the texture, in texture pixels.
struct CubeFace {
  std::array<float, 2> uv0{};  // the face's top-left corner
  std::array<float, 2> uv1{};  // its bottom-right corner; left of or above uv0 mirrors the face
  std::uint8_t rotation = 0;   // quarter turns in the low two bits
};

struct ModelBone {
  std::string name;
  std::optional<std::uint16_t> parent;  // an earlier bone
  std::array<float, 3> pivot{};
  std::array<float, 3> rot{};  // degrees
};

struct ModelCube {
  std::array<std::optional<CubeFace>, 6> faces;  // front, back, left, right, top, bottom
  std::array<float, 3> origin{};                 // the minimum corner
  std::array<float, 3> size{};
  std::array<float, 3> pivot{};
  std::array<float, 3> rot{};  // degrees
  float inflate = 0;
  std::uint16_t bone = 0;
};

// A custom model fitted to the player creature.
struct Fitted {
  // The player creature with the model's parts, one face set and no variants.
  mobdef::Mob mob;
  std::vector<mobdef::PartFaces> faces;  // by part of `mob`
  // Whether the head, arms and legs sit within 5 units of the player's.
  bool matches_player = false;
};

struct PlayerModel {
  std::string name;
  std::vector<std::uint8_t> pixels;  // RGBA, row-major from the top, width × height × 4 bytes
  std::vector<ModelBone> bones;
  std::vector<ModelCube> cubes;
  std::uint64_t id = 0;  // the identity compiled models are cached by
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // Fits the model to the player creature. A model that breaks its own rules
  // (a parent not before its child, a box on a missing bone, a texture
  // smaller than its size) still compiles: such a parent counts as none, such
  // a box is left out and such pixels read clear.
  Fitted compile(const mobdef::Mob& player) const;

  // The box's six faces sampled from the texture (nearest pixel, coordinates
  // held to the texture's edges), each at most 128 pixels a side; an absent
  // face is one clear pixel.
  mobdef::PartFaces faces_of(const ModelCube& cube) const;
};

}  // namespace kv_core::playermodel

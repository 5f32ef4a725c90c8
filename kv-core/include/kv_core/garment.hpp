#pragma once

// Garments: what a wearable item draws on the player, read from the `wear`
// files of a data folder. A garment is a few painted boxes, each fixed to one
// part of the body, and the skin parts it hides while worn.
//
// A wear file holds a palette shared by its garments and a list `wear` of
// garment entries, each read on its own so that a bad one costs only itself.
// Boxes are the creature files' RawPart, painted as creature faces are.

#include "kv_core/definition.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/result.hpp"
#include "kv_core/wear.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::garment {

// A wear file as written; its entries are read one by one as RawGarment.
struct GarmentFile {
  definition::TextTable palette;
  std::vector<definition::Value> wear;

  static const definition::Record<GarmentFile>& record();
};

struct RawGarment {
  std::string item;                // the wear item that draws it
  std::vector<std::string> hides;  // player part names, or "hats", "puffs", "backs"
  bool perch = false;
  definition::TextTable palette;  // laid over the file's
  std::vector<mobdef::RawPart> part;

  static const definition::Record<RawGarment>& record();
};

// One box of a garment, on the body part of code `part`: 0 head, 1 body,
// 2 left arm, 3 right arm, 4 left leg, 5 right leg.
struct Piece {
  mobdef::PartFaces faces;  // front, back, left, right, top, bottom
  std::array<float, 3> at{};
  std::array<float, 3> size{};
  float inflate = 0;
  std::array<float, 3> rot{};
  std::array<float, 3> pivot{};
  std::uint8_t part = 0;
};

inline constexpr std::size_t max_pieces = 32;

struct Garment {
  std::vector<Piece> pieces;       // 1 to 32
  std::vector<std::string> hides;  // groups expanded, in order
  bool perch = false;              // raised onto whatever the skin wears on its head

  // The garment of one entry, for an item worn in `slot`, its colours from
  // the file's palette with the entry's over it. Hidden parts are checked
  // against the registry's "player" creature.
  static Result<Garment> build(const registry::Registry& registry, const definition::TextTable& file_palette,
                               const RawGarment& entry, wear::WearSlot slot);
};

// The body parts a `parent` word puts a box on: one, or for "arm" and "leg"
// both sides, left first. Empty for any other word.
std::span<const std::uint8_t> part_code(std::string_view parent);

// Darkens one edge column of a leg piece, so that two legs side by side read
// as two: the first column of the front, the last of the back and of the top.
// Only a piece whose `at` x is not above its `inflate` is changed.
void shade_edges(Piece& piece);

// The piece's copy for the other side of the body, on part `code`.
Piece mirror_part(const Piece& piece, std::uint8_t code);

}  // namespace kv_core::garment

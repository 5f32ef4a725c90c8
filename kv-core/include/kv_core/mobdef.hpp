#pragma once

// Creature definitions: one TOML file per creature in a data folder's `mobs`,
// built into the creature the game spawns and draws: box parts hung from one
// another, each with six faces painted from text drawings in palette keys,
// once for every colour variant.
//
// The face painting is shared with the garments, whose boxes are read as the
// same RawPart record.

#include "kv_core/color.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::mobdef {

// ---------------------------------------------------------------------------
// The file as written.

struct SpawnDef {
  std::vector<std::string> dimensions;
  std::vector<std::string> biomes;
  std::optional<std::string> time;
  std::optional<std::string> place;
  std::optional<std::array<std::uint32_t, 2>> group;
  std::optional<std::uint32_t> weight;

  static const definition::Record<SpawnDef>& record();
  friend bool operator==(const SpawnDef&, const SpawnDef&) = default;
};

// One box of a body. Face drawings are rows of palette keys; `side` stands
// for `left` when that is absent, and a missing `right` mirrors the left.
struct RawPart {
  std::string name;
  std::optional<std::string> role;
  std::optional<std::string> parent;  // an earlier part's name
  std::array<std::uint32_t, 3> size{};
  std::array<float, 3> at{};  // the lowest corner
  std::optional<std::array<float, 3>> pivot;
  std::optional<std::array<float, 3>> rot;  // degrees about x, y and z
  float inflate = 0;
  std::optional<std::string> fill;  // its first character colours every face without a drawing
  std::optional<std::string> front;
  std::optional<std::string> back;
  std::optional<std::string> side;
  std::optional<std::string> left;
  std::optional<std::string> right;
  std::optional<std::string> top;
  std::optional<std::string> bottom;

  static const definition::Record<RawPart>& record();
};

struct RawVariant {
  std::string name;
  definition::TextTable palette;  // laid over the creature's

  static const definition::Record<RawVariant>& record();
};

struct Mob;

// One creature file as written.
struct RawMob {
  std::string id;
  std::string name;
  std::string category;
  float health = 10;
  float speed = 2;
  std::array<float, 2> hitbox{};  // width and height in blocks
  std::string anim;
  float scale = 1;
  float baby_scale = 0.5f;
  std::vector<std::string> behaviors;
  definition::TextTable sounds;
  std::optional<SpawnDef> spawn;
  std::vector<std::string> drops;
  std::optional<std::array<std::string, 2>> egg;  // colour words
  std::string habit;
  definition::TextTable palette;  // the first character of each key to a colour word
  std::vector<RawPart> part;
  std::vector<RawVariant> variant;

  static const definition::Record<RawMob>& record();

  // Reads the whole text of a creature file; errors show the place in it.
  static Result<RawMob> parse(std::string_view text);

  // The creature, its colours looked up in `palette`; an error text names the
  // creature first.
  Result<Mob> build(const pixel::Palette& palette) const;
};

// ---------------------------------------------------------------------------
// The built creature.

enum class PartRole : std::uint8_t { body, head, leg, arm, wing, tail, ear, fin, jaw, other };

struct MobPart {
  std::optional<std::size_t> parent;  // always an earlier part
  std::string name;
  std::array<float, 3> size{};
  std::array<float, 3> at{};
  std::array<float, 3> pivot{};
  std::array<float, 3> rot{};
  float inflate = 0;
  PartRole role = PartRole::other;
};

// One painted face, row by row from the top.
struct FaceImage {
  std::vector<Color> pixels;
  std::uint32_t w = 0;
  std::uint32_t h = 0;

  // The face flipped left to right.
  FaceImage mirrored() const;
  friend bool operator==(const FaceImage&, const FaceImage&) = default;
};

// Front, back, left, right, top, bottom: front and back are size x by y,
// left and right z by y, top and bottom x by z.
using PartFaces = std::array<FaceImage, 6>;

// The colours of the palette keys. '.' and ' ' are never looked up: they
// always paint clear.
using KeyMap = std::map<char32_t, Color>;

struct Mob {
  std::string id;  // the key of the registry's creature map
  std::string name;
  std::string category;
  std::string anim;
  std::vector<std::string> behaviors;
  std::vector<std::string> drops;
  std::string habit;
  std::vector<MobPart> parts;  // parents before their children
  std::vector<std::vector<PartFaces>> faces;  // by variant, then by part
  std::vector<std::string> variants;          // "default" first
  std::optional<SpawnDef> spawn;
  definition::TextTable sounds;
  std::array<Color, 2> egg{};  // the spawn egg's base and spot colours
  float health = 10;
  float speed = 2;
  std::array<float, 2> hitbox{};
  float scale = 1;
  float baby_scale = 0.5f;  // within 0.2 to 1
};

// ---------------------------------------------------------------------------
// Face painting.

// Lays a palette table over `keys`, key by key in order: the first character
// of each key takes the colour its word names in `palette`. Fails with
// "empty palette key" or the colour word's error.
Status add_palette_keys(KeyMap& keys, const definition::TextTable& table, const pixel::Palette& palette);

// The six faces of a box. Faces are named "{label} {face}[{variant}]" in
// errors, as "fox/head front[default]".
Result<PartFaces> part_faces(const RawPart& part, const KeyMap& keys, std::string_view label,
                             std::string_view variant);

// One face of `w` × `h` from its drawing, or when there is none from the
// first character of `fill`.
Result<FaceImage> paint_face(std::optional<std::string_view> rows, std::optional<std::string_view> fill,
                             std::uint32_t w, std::uint32_t h, const KeyMap& keys, std::string_view label);

// A face of `w` × `h` all in the colour of `key`.
Result<FaceImage> palette_key(std::uint32_t w, std::uint32_t h, const KeyMap& keys, std::string_view label,
                              char32_t key);

}  // namespace kv_core::mobdef

// Building a garment from one entry of a wear file.

#include "kv_core/garment.hpp"

#include "kv_core/registry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace kv_core::garment {
namespace {

namespace def = definition;

// Part codes per parent; arms and legs hold two codes, which part_code slices as left then right.
constexpr std::uint8_t head[] = {0};
constexpr std::uint8_t body[] = {1};
constexpr std::uint8_t arms[] = {2, 3};
constexpr std::uint8_t legs[] = {4, 5};

// The player part names a `hides` word stands for.
constexpr std::string_view hats[] = {"hat_brim",  "hat_crown", "sailor_cap", "hat_tip",    "hat_point", "cap_visor",
                                     "cap_flop",  "pompom",    "shroom_cap", "shroom_top", "flower_pin"};
constexpr std::string_view puffs[] = {"bun", "afro"};
constexpr std::string_view backs[] = {"hood_down", "obi_knot"};
// A `hides` word equal to one of these group names stands for every part name in its group.
constexpr std::pair<std::string_view, std::span<const std::string_view>> hidden_groups[] = {
    {"hats", hats}, {"puffs", puffs}, {"backs", backs}};

// Darkens one column of a face: red, green and blue times 0.72, alpha kept.
void darken_column(mobdef::FaceImage& face, std::uint32_t column) {
  // A column at or past the width is ignored, so a face of width 0 is left unchanged.
  if (column >= face.w) return;
  for (std::uint32_t row = 0; row < face.h; ++row) {
    // Pixels are stored row by row: pixel (row, column) sits at row * w + column, with row widened
    // first so the product is taken in size_t.
    Color& pixel = face.pixels[std::size_t{row} * face.w + column];
    pixel = pixel.scaled(0.72f);
  }
}

// Faces come from part_faces with the palette keys and the label for its errors; the integer sizes
// become floats and a missing rotation becomes zeros.
Result<Piece> build_piece(const mobdef::RawPart& raw, std::uint8_t code, const mobdef::KeyMap& keys,
                          std::string_view label) {
  Result<mobdef::PartFaces> faces = mobdef::part_faces(raw, keys, label, "worn");
  if (!faces) return fail(std::move(faces).error());
  Piece piece;
  piece.faces = std::move(*faces);
  piece.at = raw.at;
  for (std::size_t axis = 0; axis < 3; ++axis) piece.size[axis] = static_cast<float>(raw.size[axis]);
  piece.inflate = raw.inflate;
  piece.rot = raw.rot.value_or(std::array<float, 3>{});
  // Without a pivot the box turns about the middle of its bottom.
  piece.pivot = raw.pivot.value_or(
      std::array<float, 3>{raw.at[0] + piece.size[0] / 2, raw.at[1], raw.at[2] + piece.size[2] / 2});
  piece.part = code;
  return piece;
}

}  // namespace

const def::Record<GarmentFile>& GarmentFile::record() {
  static const auto record = def::Record<GarmentFile>("GarmentFile")
                                 .field("palette", &GarmentFile::palette)
                                 .field("wear", &GarmentFile::wear);
  return record;
}

const def::Record<RawGarment>& RawGarment::record() {
  static const auto record = def::Record<RawGarment>("RawGarment")
                                 .required("item", &RawGarment::item)
                                 .field("hides", &RawGarment::hides)
                                 .field("perch", &RawGarment::perch)
                                 .field("palette", &RawGarment::palette)
                                 .field("part", &RawGarment::part);
  return record;
}

// "arm" and "leg" give two codes, meaning the box is built for the first and mirrored for the
// second; any other name, including the "" used for a missing parent, gives an empty span.
std::span<const std::uint8_t> part_code(std::string_view parent) {
  if (parent == "head") return head;
  if (parent == "body") return body;
  if (parent == "arm") return arms;
  if (parent == "leg") return legs;
  if (parent == "arm_left") return std::span(arms).first(1);
  if (parent == "arm_right") return std::span(arms).last(1);
  if (parent == "leg_left") return std::span(legs).first(1);
  if (parent == "leg_right") return std::span(legs).last(1);
  return {};
}

void shade_edges(Piece& piece) {
  // Shades only a box whose x start lies within its inflate, e.g. at[0] 0 with inflate 0.25; at[0]
  // 1 is left alone. Written as a negation, a NaN also returns early.
  if (!(piece.at[0] <= piece.inflate)) return;
  darken_column(piece.faces[0], 0);
  darken_column(piece.faces[1], piece.faces[1].w - 1);
  darken_column(piece.faces[4], piece.faces[4].w - 1);
}

// Reflects the box across x = 0: a box from at to at + size moves to -(at + size) .. -at, so at 1,
// size 3 becomes at -4, spanning -4 to -1. Faces 2 and 3 trade places, y and z rotations flip sign
// and the pivot's x flips.
Piece mirror_part(const Piece& piece, std::uint8_t code) {
  Piece copy = piece;
  for (std::size_t face : {0, 1, 4, 5}) copy.faces[face] = piece.faces[face].mirrored();
  copy.faces[2] = piece.faces[3].mirrored();
  copy.faces[3] = piece.faces[2].mirrored();
  copy.at[0] = -(piece.at[0] + piece.size[0]);
  copy.rot[1] = -piece.rot[1];
  copy.rot[2] = -piece.rot[2];
  copy.pivot[0] = -piece.pivot[0];
  copy.part = code;
  return copy;
}

Result<Garment> Garment::build(const registry::Registry& registry, const def::TextTable& file_palette,
                               const RawGarment& entry, wear::WearSlot slot) {
  mobdef::KeyMap keys;
  // The file's palette keys go in first, then the entry's own; a failure in either stops the
  // build.
  Status painted = mobdef::add_palette_keys(keys, file_palette, registry.palette);
  if (painted) painted = mobdef::add_palette_keys(keys, entry.palette, registry.palette);
  if (!painted) return fail(std::move(painted).error());

  Garment garment;
  garment.perch = entry.perch;
  for (const mobdef::RawPart& raw : entry.part) {
    const std::string label = fmt::format("{}/{}", entry.item, raw.name);
    // A part with no parent looks up "", which matches no name and fails below.
    const std::span<const std::uint8_t> codes = part_code(raw.parent.value_or(""));
    if (codes.empty()) return fail(fmt::format("{}: parent must be head, body, arm or leg", label));
    Result<Piece> piece = build_piece(raw, codes[0], keys, label);
    if (!piece) return fail(std::move(piece).error());
    // Leg wear shades where the two legs meet.
    const bool leg_wear = slot == wear::WearSlot::legs || slot == wear::WearSlot::feet;
    // Only the parent "leg" matches both leg codes; leg_left and leg_right are not shaded. Shading
    // comes before mirroring, so the mirrored leg carries the shaded columns too.
    if (leg_wear && std::ranges::equal(codes, legs)) shade_edges(*piece);
    garment.pieces.push_back(std::move(*piece));
    if (codes.size() == 2) garment.pieces.push_back(mirror_part(garment.pieces.back(), codes[1]));
  }
  // The count is taken after mirroring, so each "arm" or "leg" part counts as two boxes toward
  // max_pieces.
  if (garment.pieces.empty() || garment.pieces.size() > max_pieces) {
    return fail(fmt::format("{}: needs 1 to {} boxes, has {}", entry.item, max_pieces, garment.pieces.size()));
  }

  // With no player mob registered, every `hides` word that is not a group name fails.
  const std::optional<std::uint16_t> player = registry.mob_id("player");
  for (const std::string& word : entry.hides) {
    const auto group = std::ranges::find(hidden_groups, word, [](const auto& g) { return g.first; });
    if (group != std::end(hidden_groups)) {
      garment.hides.insert(garment.hides.end(), group->second.begin(), group->second.end());
      continue;
    }
    const bool skin_has_it =
        player && std::ranges::any_of(registry.mobs[*player].parts,
                                      [&](const mobdef::MobPart& part) { return part.name == word; });
    if (!skin_has_it) return fail(fmt::format("the skin has no part to hide called {}", word));
    garment.hides.push_back(word);
  }
  return garment;
}

}  // namespace kv_core::garment

/*
 * Turns a deserialized block model into a resolved Model. The three Record tables map document
 * keys onto RawRotation, RawElement and RawModel members, and deserialize reads a RawModel through
 * them. resolve then builds one Element per raw element: it picks each face's texture reference
 * and uv, maps the texture name through the caller's table and then the model's own, hands the
 * final name to the lookup callback, and checks the rotation axis and the bounds. bounds gives the
 * explicit collision boxes, or else one box around all elements clipped to the 0..16 cell.
 */
#include "kv_core/model.hpp"

#include <fmt/format.h>

#include <cmath>

namespace kv_core::model {
namespace {

namespace def = definition;

// This order fixes the face index used by default_uv and Element::faces: 0 down, 1 up, 2 north, 3
// south, 4 west, 5 east.
constexpr std::array<std::string_view, 6> face_names{"down", "up", "north", "south", "west", "east"};

// The uv rectangle of a face that the element does not give one for: the
// box's own outline seen from that face.
std::array<float, 4> default_uv(std::size_t face, const std::array<float, 3>& from, const std::array<float, 3>& to) {
  // Each case projects two axes of the box onto the face's 0..16 uv square, flipping an axis as 16
  // minus it where needed. For example, from {0,0,0} to {16,8,16} gives up {0,0,16,16} and north
  // {0,8,16,16}.
  switch (face) {
    case 0: return {from[0], 16 - to[2], to[0], 16 - from[2]};
    case 1: return {from[0], from[2], to[0], to[2]};
    case 2: return {16 - to[0], 16 - to[1], 16 - from[0], 16 - from[1]};
    case 3: return {from[0], 16 - to[1], to[0], 16 - from[1]};
    case 4: return {from[2], 16 - to[1], to[2], 16 - from[1]};
    default: return {16 - to[2], 16 - to[1], 16 - from[2], 16 - from[1]};
  }
}

// Used only to show both corners in the bounds error message.
std::string corner_text(const std::array<float, 3>& corner) {
  return fmt::format("[{}, {}, {}]", def::float_text(corner[0]), def::float_text(corner[1]),
                     def::float_text(corner[2]));
}

// A box may stand out of its cell by up to a block on every side, and may be
// flat. A NaN coordinate fails none of the tests.
bool bounds_fit(const RawElement& element) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float from = element.from[axis];
    const float to = element.to[axis];
    // For example, from -16 and to 32 pass on an axis, from 4 and to 4 passes as a flat box, and
    // from 5 and to 4 fails.
    if (to > 32 || to < from || from < -16) return false;
  }
  return true;
}

// Only lowercase single letters are accepted; any other text gives nullopt, which resolve reports
// as a bad axis.
std::optional<std::uint8_t> axis_index(std::string_view axis) {
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  if (axis == "z") return 2;
  return std::nullopt;
}

}  // namespace

// Built once on the first call and kept in a function-local static, so every read reuses the same
// key-to-member table.
const def::Record<RawRotation>& RawRotation::record() {
  static const auto record = def::Record<RawRotation>("RawRotation")
                                 .required("axis", &RawRotation::axis)
                                 .required("angle", &RawRotation::angle)
                                 .field("origin", &RawRotation::origin);
  return record;
}

const def::Record<RawElement>& RawElement::record() {
  static const auto record = def::Record<RawElement>("RawElement")
                                 .required("from", &RawElement::from)
                                 .required("to", &RawElement::to)
                                 .field("tex", &RawElement::tex)
                                 .field("faces", &RawElement::faces)
                                 .field("rotate", &RawElement::rotate)
                                 .field("uv", &RawElement::uv)
                                 .field("glow", &RawElement::glow);
  return record;
}

const def::Record<RawModel>& RawModel::record() {
  static const auto record = def::Record<RawModel>("RawModel")
                                 .field("textures", &RawModel::textures)
                                 .field("element", &RawModel::element)
                                 .field("collision", &RawModel::collision);
  return record;
}

Result<RawModel> RawModel::deserialize(const def::Document& document) { return record().read(document); }

Result<Model> RawModel::resolve(const def::TextTable& caller_textures, const TextureLookup& lookup) const {
  // An empty element list is an error rather than an empty model.
  if (element.empty()) return fail("model has no elements");
  Model model;
  model.elements.reserve(element.size());
  for (std::size_t index = 0; index < element.size(); ++index) {
    const RawElement& raw = element[index];
    Element& out = model.elements.emplace_back();
    out.from = raw.from;
    out.to = raw.to;
    out.glow = raw.glow;

    for (std::size_t face = 0; face < face_names.size(); ++face) {
      const std::string_view name = face_names[face];
      const auto named = raw.faces.find(name);
      // A face's own entry in faces wins, then the element's tex, which covers every face, else
      // nothing. A missing or empty reference leaves the face unset, with no uv either.
      const std::string* reference = named != raw.faces.end() ? &named->second : raw.tex ? &*raw.tex : nullptr;
      if (!reference || reference->empty()) continue;
      // One look-up, not followed further: the caller's table, the model's, or the reference itself.
      std::string_view texture = *reference;
      // For example, a reference found in the caller's table takes its value there, and the
      // model's textures are consulted only when the caller's table lacks the key. The result is
      // never looked up a second time.
      if (const auto mapped = caller_textures.find(texture); mapped != caller_textures.end()) {
        texture = mapped->second;
      } else if (const auto own = textures.find(texture); own != textures.end()) {
        texture = own->second;
      }
      const auto uv = raw.uv.find(name);
      // An explicit uv for this face wins over the box outline.
      out.faces[face] = ElementFace{uv != raw.uv.end() ? uv->second : default_uv(face, raw.from, raw.to), lookup(texture)};
    }

    if (raw.rotate) {
      const std::optional<std::uint8_t> axis = axis_index(raw.rotate->axis);
      if (!axis) return fail(fmt::format("element {}: bad axis '{}'", index, raw.rotate->axis));
      // Without an origin, the origin of a default-constructed ElementRotation is used.
      out.rotation = ElementRotation{*axis, raw.rotate->angle, raw.rotate->origin.value_or(ElementRotation{}.origin)};
    }
    // Bounds are checked after faces and rotation, so an element with both a bad axis and bad
    // bounds reports the axis. Any failure drops the whole partly built model.
    if (!bounds_fit(raw)) {
      return fail(fmt::format("element {}: bad bounds {}..{}", index, corner_text(raw.from), corner_text(raw.to)));
    }
  }
  return model;
}

std::vector<Box> RawModel::bounds() const {
  // Explicit collision boxes are returned as they are, without clipping to the cell.
  if (!collision.empty()) return collision;
  // Three minimums then three maximums, starting inverted so the first element sets both. For
  // example, elements spanning x 2..6 and 4..20 give x 2..16. With no elements the box stays
  // inverted.
  Box box{16, 16, 16, 0, 0, 0};
  for (const RawElement& raw : element) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // A NaN corner counts as the cell's side: 0 for `from`, 16 for `to`.
      const float from = std::isnan(raw.from[axis]) ? 0 : std::max(raw.from[axis], 0.0f);
      const float to = std::isnan(raw.to[axis]) ? 16 : std::min(raw.to[axis], 16.0f);
      box[axis] = std::min(box[axis], from);
      box[axis + 3] = std::max(box[axis + 3], to);
    }
  }
  return {box};
}

}  // namespace kv_core::model

// Painting box faces from rows of palette keys.

#include "kv_core/mobdef.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kv_core::mobdef {
namespace {

// A '.' or a space paints a default Color without any lookup, so neither needs a palette entry.
bool is_clear(char32_t key) { return key == U'.' || key == U' '; }

Result<Color> key_color(const KeyMap& keys, std::string_view label, char32_t key) {
  if (is_clear(key)) return Color{};
  const auto found = keys.find(key);
  if (found == keys.end()) return fail(fmt::format("{}: unknown palette key '{}'", label, unicode::encode(key)));
  return found->second;
}

// The first character of a text that is not empty.
std::optional<char32_t> first_char(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  std::size_t pos = 0;
  return unicode::next(*text, pos);
}

}  // namespace

// Stops at the first empty key or unknown colour word and leaves keys partly filled. Only a key's
// first character is used, so "ab" and "a" land on the same entry, and insert_or_assign lets a
// later table replace earlier entries. That is how a variant's table overrides the creature's.
Status add_palette_keys(KeyMap& keys, const definition::TextTable& table, const pixel::Palette& palette) {
  for (const auto& [key, word] : table) {
    if (key.empty()) return fail("empty palette key");
    Result<Color> color = palette.color(word);
    if (!color) return fail(std::move(color).error());
    // The empty check above guarantees that first_char has a value.
    keys.insert_or_assign(*first_char(key), *color);
  }
  return {};
}

// Pixels are stored row-major, w per row, so reversing each row flips the copy left to right.
FaceImage FaceImage::mirrored() const {
  FaceImage out = *this;
  for (std::uint32_t y = 0; y < h; ++y) {
    const auto row = out.pixels.begin() + std::ptrdiff_t{y} * w;
    std::reverse(row, row + w);
  }
  return out;
}

Result<FaceImage> palette_key(std::uint32_t w, std::uint32_t h, const KeyMap& keys, std::string_view label,
                              char32_t key) {
  Result<Color> color = key_color(keys, label, key);
  if (!color) return fail(std::move(color).error());
  // Every pixel of the w×h face gets the one colour.
  return FaceImage{std::vector<Color>(std::size_t{w} * h, *color), w, h};
}

Result<FaceImage> paint_face(std::optional<std::string_view> rows, std::optional<std::string_view> fill,
                             std::uint32_t w, std::uint32_t h, const KeyMap& keys, std::string_view label) {
  if (!rows) {
    if (const std::optional<char32_t> key = first_char(fill)) return palette_key(w, h, keys, label, *key);
    return fail(fmt::format("{}: face not drawn and no fill", label));
  }

  std::vector<std::u32string> lines;
  // Using <= lets the last line through even when the text does not end in a newline. Blank and
  // all-space lines are skipped, so they never count toward h.
  for (std::size_t start = 0; start <= rows->size();) {
    const std::size_t end = std::min(rows->find('\n', start), rows->size());
    const std::string_view line = unicode::trim(rows->substr(start, end - start));
    if (!line.empty()) lines.push_back(unicode::decode(line));
    start = end + 1;
  }
  // A single key stands for the whole face.
  if (lines.size() == 1 && lines[0].size() == 1) return palette_key(w, h, keys, label, lines[0][0]);

  // Rows and widths are counted in decoded characters, so a key made of several UTF-8 bytes counts
  // as one column.
  if (lines.size() != h) return fail(fmt::format("{}: expected {} rows, got {}", label, h, lines.size()));
  FaceImage face{{}, w, h};
  face.pixels.reserve(std::size_t{w} * h);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (lines[row].size() != w) {
      return fail(fmt::format("{} row {}: expected {} characters, got {}", label, row + 1, w, lines[row].size()));
    }
    for (char32_t key : lines[row]) {
      Result<Color> color = key_color(keys, label, key);
      if (!color) return fail(std::move(color).error());
      face.pixels.push_back(*color);
    }
  }
  return face;
}

Result<PartFaces> part_faces(const RawPart& part, const KeyMap& keys, std::string_view label,
                             std::string_view variant) {
  const auto [x, y, z] = part.size;
  // Each side must lie between 1 and 64, the same bound face_pixels uses in build when it sizes
  // the painting.
  if (std::ranges::any_of(part.size, [](std::uint32_t n) { return n < 1 || n > 64; })) {
    return fail(fmt::format("{} size out of range", label));
  }
  struct Drawing {
    const std::optional<std::string>& rows;
    std::uint32_t w;
    std::uint32_t h;
    std::string_view face;
  };
  // Front and back are x by y, left and right are z by y, and top and bottom are x by z. Left
  // falls back to side when it is not given.
  const std::array<Drawing, 6> drawings{{{part.front, x, y, "front"},
                                         {part.back, x, y, "back"},
                                         {part.left ? part.left : part.side, z, y, "left"},
                                         {part.right, z, y, "right"},
                                         {part.top, x, z, "top"},
                                         {part.bottom, x, z, "bottom"}}};
  PartFaces faces;
  for (std::size_t index = 0; index < drawings.size(); ++index) {
    const Drawing& drawing = drawings[index];
    // This relies on the loop order: left (index 2) is painted before index 3, so a part without a
    // right drawing gets left mirrored.
    if (index == 3 && !part.right) {
      faces[3] = faces[2].mirrored();
      continue;
    }
    // The label names the part, the face and the variant, for example "fox/head left[default]", so
    // an error points to the drawing at fault.
    Result<FaceImage> face = paint_face(drawing.rows, part.fill, drawing.w, drawing.h, keys,
                                        fmt::format("{} {}[{}]", label, drawing.face, variant));
    if (!face) return fail(std::move(face).error());
    faces[index] = std::move(*face);
  }
  return faces;
}

}  // namespace kv_core::mobdef

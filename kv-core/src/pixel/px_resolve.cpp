/*
 * Turns a parsed pixel picture into an image. base_chain follows base names through the lookup
 * callback, key_colors merges the key words from the deepest base up to the picture and turns each
 * into a colour through the palette, and decode_frame maps every row's characters to colours. Size
 * and rows come from the nearest base that has rows, and rows from the picture itself when it has
 * its own. Any failure ends resolution with that error.
 */
#include "kv_core/pixel/px.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace kv_core::pixel {
namespace {

// Caps both the depth argument and the length of the chain.
constexpr std::size_t max_bases = 8;

// The colour of each key character, with "." and space transparent. ASCII
// keys, nearly all of them, are found with one index.
class KeyColors {
 public:
  // Keys below 128 go in the array, others in the hash map. find returns null for a key never set.
  void set(char32_t key, Color color) {
    if (key < ascii_.size())
      ascii_[key] = color;
    else
      others_[key] = color;
  }

  const Color* find(char32_t key) const {
    if (key < ascii_.size()) return ascii_[key] ? &*ascii_[key] : nullptr;
    const auto known = others_.find(key);
    return known != others_.end() ? &known->second : nullptr;
  }

 private:
  std::array<std::optional<Color>, 128> ascii_{};
  std::unordered_map<char32_t, Color> others_;
};

// The bases of `source`, nearest first.
Result<std::vector<PxSource>> base_chain(const PxSource& source, const PxSource::BaseLookup& find_base) {
  std::vector<PxSource> chain;
  std::optional<std::string> name = source.base;
  while (name) {
    // With no lookup, any base name fails as not found.
    std::optional<PxSource> found = find_base ? find_base(*name) : std::nullopt;
    if (!found) return fail(fmt::format("base '{}' not found", *name));
    chain.push_back(std::move(*found));
    // Checked after pushing, so a chain of 8 bases passes and a ninth fails. This also ends a base
    // that names itself.
    if (chain.size() > max_bases) return fail("base chain too deep");
    name = chain.back().base;
  }
  return chain;
}

// The key colours of the picture: its own keys win over its bases', and a
// nearer base's over a deeper one's.
Result<KeyColors> key_colors(const PxSource& source, const std::vector<PxSource>& chain, const Palette& palette) {
  std::map<char32_t, std::string_view> words;
  const auto add = [&](const PxSource& picture) {
    // A later add overwrites, so the picture beats its nearest base, which beats deeper ones.
    for (const auto& [key, word] : picture.keys) words[key] = word;
  };
  for (auto base = chain.rbegin(); base != chain.rend(); ++base) add(*base);
  add(source);

  KeyColors colors;
  // std::map visits keys in order, so the first failing word in key order is the one reported.
  for (const auto& [key, word] : words) {
    Result<Color> color = palette.color(word);
    if (!color) return fail(std::move(color).error());
    colors.set(key, *color);
  }
  // Set after the words, so '.' and space stay transparent even if some picture gives them a
  // colour.
  colors.set(U'.', Color());
  colors.set(U' ', Color());
  return colors;
}

// One frame's rows as width × height colours.
Result<std::vector<Color>> decode_frame(const std::vector<std::string>& rows, std::size_t frame, std::uint32_t width,
                                        std::uint32_t height, const KeyColors& colors) {
  // The row count must equal the height exactly.
  if (rows.size() != height) return fail(fmt::format("frame {}: expected {} rows, got {}", frame, height, rows.size()));
  std::vector<Color> pixels(std::size_t{width} * height);
  std::u32string chars;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t row = y + 1;
    chars.clear();
    const std::string& text = rows[y];
    for (std::size_t pos = 0; pos < text.size();) {
      const auto byte = static_cast<unsigned char>(text[pos]);
      // ASCII bytes take one step. Other bytes are decoded by unicode::next, which advances pos.
      chars.push_back(byte < 0x80 ? (++pos, byte) : unicode::next(text, pos));
    }

    // Trailing spaces past the width are ignored. For example, with width 4, "abcd  " passes and
    // "abcde" fails.
    if (chars.size() > width && std::any_of(chars.begin() + width, chars.end(), [](char32_t c) { return c != U' '; }))
      return fail(fmt::format("frame {} row {}: {} characters, expected {}", frame, row, chars.size(), width));
    Color* out = pixels.data() + y * width;
    for (std::size_t x = 0; x < std::min<std::size_t>(chars.size(), width); ++x) {
      const Color* color = colors.find(chars[x]);
      // Keys are checked before the short-row test, so with width 4 an unknown key in "ab?" is
      // reported instead of the length.
      if (!color) return fail(fmt::format("frame {} row {}: unknown key '{}'", frame, row, unicode::encode(chars[x])));
      out[x] = *color;
    }
    if (chars.size() < width)
      return fail(fmt::format("frame {} row {}: only {} characters, expected {}", frame, row, chars.size(), width));
  }
  return pixels;
}

}  // namespace

Result<PxImage> PxSource::resolve(const Palette& palette, const BaseLookup& find_base, std::uint32_t depth) const {
  if (depth > max_bases) return fail("base chain too deep");
  Result<std::vector<PxSource>> chain = base_chain(*this, find_base);
  if (!chain) return fail(std::move(chain).error());

  // The nearest base with rows gives the size, and its rows when the
  // picture has none of its own.
  const auto framed =
      std::find_if(chain->begin(), chain->end(), [](const PxSource& base) { return !base.frames.empty(); });
  // When some base has rows, its width and height are used even if the picture brings its own
  // rows.
  const PxSource& shape = framed != chain->end() ? *framed : *this;
  const std::vector<std::vector<std::string>>& rows = frames.empty() ? shape.frames : frames;
  if (rows.empty()) return fail("no pixel rows (missing '---'?)");

  PxImage image;
  image.width = shape.width;
  image.height = shape.height;
  // A frame time of 0 becomes 1. Frame time and interpolate come only from the picture, never from
  // bases.
  image.frame_time = std::max<std::uint16_t>(frame_time, 1);
  image.interpolate = interpolate;

  Result<KeyColors> colors = key_colors(*this, *chain, palette);
  if (!colors) return fail(std::move(colors).error());
  image.frames.reserve(rows.size());
  for (std::size_t frame = 0; frame < rows.size(); ++frame) {
    Result<std::vector<Color>> pixels = decode_frame(rows[frame], frame, image.width, image.height, *colors);
    if (!pixels) return fail(std::move(pixels).error());
    image.frames.push_back(std::move(*pixels));
  }
  return image;
}

}  // namespace kv_core::pixel

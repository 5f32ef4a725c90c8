/*
 * Loads a bitmap character atlas from a file image and serves glyphs from it. install_atlas checks
 * the header, reads each record of code point, width and one-bit rows into a fresh map, and swaps
 * it in under the exclusive lock only after every record has been read, so a failed file leaves
 * the previous atlas in place. from_atlas reads under the shared lock and expands a stored bitmap
 * into white pixels, the rest left at their default.
 */
#include "system_font/atlas.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace kv_core::system_font {
namespace {

using Atlas = std::unordered_map<char32_t, Picture>;

constexpr std::string_view magic = "KLCJ";
constexpr std::uint8_t version = 1;
// Header: magic at bytes 0..3, version at 4, rows per character at 5, character count
// little-endian at 8..11; bytes 6 and 7 are not read.
constexpr std::size_t header_size = 12;
constexpr std::size_t record_head_size = 4;
// The smallest record: its head and one byte of bitmap.
constexpr std::size_t min_record_size = 5;

struct Shared {
  std::shared_mutex lock;
  Atlas atlas;
};

Shared& shared() {
  static Shared instance;
  return instance;
}

// A little-endian number of 1 to 4 bytes.
std::uint32_t read_le(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t value = 0;
  // Walks from the last byte down, so bytes {0x34, 0x12} give 0x1234.
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Rows are padded to whole bytes: a width of 9 takes 2.
std::size_t row_bytes(std::uint32_t width) { return (width + 7) / 8; }

}  // namespace

Result<std::size_t> install_atlas(std::string_view file) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t size = file.size();
  if (size < header_size) return fail("too short");
  if (file.substr(0, 4) != magic || bytes[4] != version) return fail("not a character atlas this game can read");
  if (bytes[5] != glyph_rows) return fail(fmt::format("{} rows to a character, not {}", bytes[5], glyph_rows));
  const std::uint32_t count = read_le(bytes + 8, 4);
  // Each record needs at least 5 bytes, so a count larger than size / 5 cannot fit and is refused
  // before reserve.
  if (count > size / min_record_size) return fail("more characters than the file can hold");

  Atlas atlas;
  atlas.reserve(count);
  std::size_t at = header_size;
  for (std::uint32_t i = 0; i < count; ++i) {
    // at never passes size, so the subtraction cannot wrap.
    if (size - at < record_head_size) return fail("cut short");
    const auto c = static_cast<char32_t>(read_le(bytes + at, 3));
    const std::uint8_t width = bytes[at + 3];
    if (width == 0 || width > max_atlas_width) return fail(fmt::format("a character {} pixels wide", width));
    at += record_head_size;
    const std::size_t bitmap_size = glyph_rows * row_bytes(width);
    if (size - at < bitmap_size) return fail("cut short");
    const std::uint8_t* bitmap = bytes + at;
    at += bitmap_size;
    // Records for non-scalar code points are skipped, but their bytes are already passed over so
    // the next record stays aligned.
    if (!unicode::is_scalar_value(c)) continue;
    // A repeated code point keeps its last record.
    atlas.insert_or_assign(c, Picture{width, {bitmap, bitmap + bitmap_size}});
  }

  // Counts distinct kept characters, which can be fewer than count.
  const std::size_t installed = atlas.size();
  Shared& state = shared();
  const std::unique_lock lock(state.lock);
  state.atlas = std::move(atlas);
  return installed;
}

std::optional<SystemGlyph> from_atlas(char32_t c) {
  Shared& state = shared();
  const std::shared_lock lock(state.lock);
  const auto found = state.atlas.find(c);
  if (found == state.atlas.end()) return std::nullopt;

  const Picture& picture = found->second;
  const std::uint32_t width = picture.width;
  const std::size_t stride = row_bytes(width);
  SystemGlyph glyph{std::vector<Color>(std::size_t{width} * glyph_rows), width, advance_of(width), false};
  for (std::uint32_t y = 0; y < glyph_rows; ++y) {
    // A row's bytes read as one little-endian number; bit x, lowest first, is column x.
    const std::uint32_t row = read_le(&picture.bitmap[y * stride], stride);
    for (std::uint32_t x = 0; x < width; ++x) {
      if ((row >> x & 1) != 0) glyph.pixels[std::size_t{y} * width + x] = Color::rgba(255, 255, 255);
    }
  }
  return glyph;
}

}  // namespace kv_core::system_font

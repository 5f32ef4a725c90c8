// The system rasteriser: FreeType draws the character from the first
// installed font that holds it, in fontconfig's order of preference for
// sans-serif text (its single best match may lack the character).

#include "kv_core/system_font.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace kv_core::system_font {
namespace {

constexpr std::uint32_t baseline_row = glyph_rows - descent_rows;
// Coverage at or below this leaves a pixel empty.
constexpr std::uint32_t alpha_threshold = 107;

// The em size in pixels: CJK and everything after it is drawn a little smaller.
std::uint32_t em_pixels(char32_t c) { return c < 0x2E80 ? 18 : 16; }

using Rgba = std::array<std::uint32_t, 4>;

// A pixel of a rendered glyph bitmap, premultiplied.
Rgba source_pixel(const FT_Bitmap& bitmap, unsigned column, unsigned row) {
  const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY: {
      const std::uint32_t v = line[column];
      return {v, v, v, v};
    }
    case FT_PIXEL_MODE_MONO: {
      const std::uint32_t v = (line[column / 8] >> (7 - column % 8) & 1) ? 255 : 0;
      return {v, v, v, v};
    }
    case FT_PIXEL_MODE_BGRA: {
      const unsigned char* p = line + column * 4;
      return {p[2], p[1], p[0], p[3]};
    }
    default: return {0, 0, 0, 0};
  }
}

// Owns FreeType and the list of installed fonts; opened on first use.
class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts() {
    if (library_ != nullptr) FT_Done_FreeType(library_);  // closes every face too
    if (fonts_ != nullptr) FcFontSetDestroy(fonts_);
    if (config_ != nullptr) FcConfigDestroy(config_);
  }

  // The first installed font that holds c, or none.
  FT_Face face_for(char32_t c) {
    open();
    if (library_ == nullptr || fonts_ == nullptr) return nullptr;
    for (int i = 0; i < fonts_->nfont; ++i) {
      FcCharSet* chars = nullptr;
      if (FcPatternGetCharSet(fonts_->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch) continue;
      if (!FcCharSetHasChar(chars, c)) continue;
      FT_Face face = face_at(i);
      if (face != nullptr && FT_Get_Char_Index(face, c) != 0) return face;
    }
    return nullptr;
  }

 private:
  void open() {
    if (opened_) return;
    opened_ = true;
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    // A configuration of our own, released with us, rather than the shared one
    // that lives until the process ends.
    config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) return;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) return;
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    fonts_ = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
  }

  FT_Face face_at(int i) {
    const auto [found, fresh] = faces_.try_emplace(i, nullptr);
    if (!fresh) return found->second;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(fonts_->fonts[i], FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    FcPatternGetInteger(fonts_->fonts[i], FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) != 0) return nullptr;
    return found->second = face;
  }

  bool opened_ = false;
  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  FcFontSet* fonts_ = nullptr;
  std::unordered_map<int, FT_Face> faces_;  // by place in fonts_; none for a file that would not open
};

// Sets the face to `pixels` to the em. A font of fixed sizes (colour emoji)
// takes its nearest size at or above, and the scale that brings it down.
bool set_size(FT_Face face, std::uint32_t pixels, double& scale) {
  scale = 1.0;
  if (FT_IS_SCALABLE(face)) return FT_Set_Pixel_Sizes(face, 0, pixels) == 0;
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    const auto size = face->available_sizes[i].y_ppem;
    const auto chosen = face->available_sizes[best].y_ppem;
    const auto wanted = static_cast<FT_Pos>(pixels) * 64;
    if ((chosen < wanted && size > chosen) || (size >= wanted && size < chosen)) best = i;
  }
  if (FT_Select_Size(face, best) != 0) return false;
  scale = pixels * 64.0 / static_cast<double>(face->available_sizes[best].y_ppem);
  return true;
}

std::optional<SystemGlyph> render(FT_Face face, char32_t c) {
  double scale = 1.0;
  if (!set_size(face, em_pixels(c), scale)) return std::nullopt;
  const bool colour = FT_HAS_COLOR(face);
  FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;
  if (colour) flags |= FT_LOAD_COLOR;
  if (FT_IS_SCALABLE(face)) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Char(face, c, flags) != 0) return std::nullopt;

  const FT_GlyphSlot slot = face->glyph;
  const double advance = FT_IS_SCALABLE(face) ? slot->linearHoriAdvance / 65536.0 : slot->advance.x / 64.0 * scale;
  const auto width = static_cast<std::uint32_t>(std::clamp(std::ceil(advance), 1.0, double{max_system_width}));

  // Each picture pixel averages the bitmap pixels it covers; at scale 1 that
  // is exactly one.
  const FT_Bitmap& bitmap = slot->bitmap;
  const double left = slot->bitmap_left * scale;
  const double top = baseline_row - slot->bitmap_top * scale;
  SystemGlyph glyph{std::vector<Color>(std::size_t{width} * glyph_rows), width, advance_of(width), colour};
  for (std::uint32_t y = 0; y < glyph_rows; ++y) {
    const auto row_from = static_cast<long>(std::floor((y - top) / scale));
    const long row_to = std::max(row_from + 1, static_cast<long>(std::ceil((y + 1 - top) / scale)));
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto column_from = static_cast<long>(std::floor((x - left) / scale));
      const long column_to = std::max(column_from + 1, static_cast<long>(std::ceil((x + 1 - left) / scale)));
      Rgba sum{};
      for (long row = std::max(row_from, 0L); row < std::min<long>(row_to, bitmap.rows); ++row) {
        for (long column = std::max(column_from, 0L); column < std::min<long>(column_to, bitmap.width); ++column) {
          const Rgba p = source_pixel(bitmap, static_cast<unsigned>(column), static_cast<unsigned>(row));
          for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
      }
      const auto area = static_cast<std::uint32_t>((row_to - row_from) * (column_to - column_from));
      const std::uint32_t alpha = sum[3] / area;
      if (alpha <= alpha_threshold) continue;
      // Colour pixels come back out of premultiplied form; the rest are plain white.
      const auto straight = [&](int k) {
        return colour ? static_cast<std::uint8_t>(std::min(255U, sum[k] / area * 255 / alpha)) : std::uint8_t{255};
      };
      glyph.pixels[std::size_t{y} * width + x] = Color::rgba(straight(0), straight(1), straight(2));
    }
  }
  return glyph;
}

class FreeTypeRasterizer final : public Rasterizer {
 public:
  std::optional<SystemGlyph> draw(char32_t c) const override {
    const std::lock_guard guard(lock_);
    FT_Face face = fonts_.face_for(c);
    if (face == nullptr) return std::nullopt;
    return render(face, c);
  }

 private:
  mutable std::mutex lock_;
  mutable Fonts fonts_;
};

}  // namespace

std::shared_ptr<const Rasterizer> system_rasterizer() {
  static const auto instance = std::make_shared<const FreeTypeRasterizer>();
  return instance;
}

}  // namespace kv_core::system_font

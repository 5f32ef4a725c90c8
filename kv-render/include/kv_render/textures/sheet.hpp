#pragma once

// The sprite sheet: every small picture the renderer draws, packed into one
// 1024 × 1024 atlas so that interface drawing, text included, binds one
// texture. It holds the white block (always at 0, 0), the bitmap font's
// glyphs, the missing glyphs, the sun, moon phases, shadow and crack stages,
// the particle pictures and the interface pictures; characters the font
// lacks are packed the first time text asks for them. Beside it: the rain
// and snow textures and the 64 × 64 cloud mask.
//
// Nothing here fails: a missing picture gets its built-in stand-in, and a
// picture that does not fit falls back to another rectangle.

#include "kv_core/font.hpp"
#include "kv_core/pixel/image.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/pixel/px.hpp"
#include "kv_core/string_map.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/textures/atlas.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::textures::sheet {

using atlas::AtlasRect;

inline constexpr std::uint32_t sheet_side = 1024;
inline constexpr std::uint32_t cloud_side = 64;

// A rectangle of sheet texels as the uv a batch draws it with.
dynamic::UvRect sheet_uv(float x, float y, float width, float height);
inline dynamic::UvRect sheet_uv(const AtlasRect& rect) { return sheet_uv(rect.x, rect.y, rect.width, rect.height); }

// Where a character's glyph lies, and how many sheet texels make one font
// pixel: 1 for bitmap and missing glyphs, 2 for system glyphs.
struct GlyphSprite {
  AtlasRect rect;
  std::uint32_t density = 1;

  friend bool operator==(const GlyphSprite&, const GlyphSprite&) = default;
};

class SpriteSheet {
 public:
  // Packs everything, reading the environment and particle pictures from
  // `assets` (its textures/environment and textures/particle folders).
  SpriteSheet(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry,
              const kv_core::font::Font& font, const std::filesystem::path& assets);

  // The glyph of c: the bitmap font's, else the font's system glyph (packed
  // on first use, once, failures included), else a missing glyph. Safe from
  // any thread.
  GlyphSprite glyph(const kv_core::font::Font& font, char32_t c) const;

  std::optional<AtlasRect> gui(std::string_view name) const;
  std::optional<AtlasRect> particle(std::string_view name) const;
  const atlas::Atlas& atlas() const { return atlas_; }

  // The printable ASCII characters ('!' to '~') packed from the font, by
  // glyph width 0 to 7, then 8 and wider; each in code point order.
  std::array<std::vector<char32_t>, 9> widths;
  // One byte per cell, row by row: 1 for cloud, 0 for clear sky.
  std::array<std::uint8_t, cloud_side * cloud_side> clouds{};
  kv_gpu::Texture rain;
  kv_gpu::TextureView rain_view;
  kv_gpu::Texture snow;
  kv_gpu::TextureView snow_view;
  std::unordered_map<char32_t, AtlasRect> glyphs;  // the bitmap font's
  AtlasRect white;                                 // a 4 × 4 opaque white block
  AtlasRect missing_glyph;
  AtlasRect wide_missing_glyph;
  AtlasRect sun;
  AtlasRect moon_phases;
  AtlasRect shadow;
  std::array<AtlasRect, 10> cracks;  // stage 0 to 9

 private:
  atlas::Atlas atlas_;
  kv_gpu::Queue queue_;
  kv_core::StringMap<AtlasRect> gui_;
  kv_core::StringMap<AtlasRect> particles_;
  // Locked before the font's own cache and the atlas's packer, never after.
  mutable std::mutex system_glyphs_lock_;
  mutable std::unordered_map<char32_t, std::optional<AtlasRect>> system_glyphs_;  // none: could not be packed
};

// A bitmap glyph as a picture as wide as the glyph and nine rows high: opaque
// white ink on transparent black.
kv_core::pixel::PxImage glyph_picture(const kv_core::font::Glyph& glyph);

// The parsed "{name}.px" of the folder; none, without a word, when it cannot
// be read or parsed, or when the name reaches outside the folder.
std::optional<kv_core::pixel::PxSource> load_picture(const std::filesystem::path& folder, std::string_view name);

// load_picture, decoded against the palette with bases from the same folder.
// A picture that does not decode is logged as "texture {name}: {error}".
std::optional<kv_core::pixel::PxImage> load_texture(const std::filesystem::path& folder, std::string_view name,
                                                    const kv_core::pixel::Palette& palette);

}  // namespace kv_render::textures::sheet

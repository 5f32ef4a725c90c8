/*
 * Builds the renderer's sprite sheet: one square atlas holding, in packing order, a white block,
 * every font glyph, the missing-glyph sprites, environment pictures, particle pictures and gui
 * sprites. Rain and snow get textures of their own, and clouds become a mask. After construction,
 * lookups go by character, particle name or gui name. glyph() can still add to the atlas: a
 * character without a font sprite is fetched once from the system font, cached under a lock, and
 * returned with density 2.
 */
#include "kv_render/textures/sheet.hpp"

#include "kv_core/assets.hpp"
#include "kv_core/log.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "usage.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace kv_render::textures::sheet {

namespace {

namespace fs = std::filesystem;
using kv_core::Color;
using kv_core::pixel::PxImage;

constexpr kv_core::log::Logger logger{"kv_render::textures::sheet"};

PxImage filled(std::uint32_t width, std::uint32_t height, Color colour) {
  PxImage picture = PxImage::blank(width, height);
  std::fill(picture.frames[0].begin(), picture.frames[0].end(), colour);
  return picture;
}

// The picture of that name in the folder, else a stand-in filled with one colour.
PxImage picture_or_filled(const fs::path& folder, std::string_view name, const kv_core::pixel::Palette& palette,
                          std::uint32_t width, std::uint32_t height, Color colour) {
  // Any load failure gives the filled picture at the given size.
  std::optional<PxImage> picture = load_texture(folder, name, palette);
  return picture ? std::move(*picture) : filled(width, height, colour);
}

// A texture of its own for the picture's first frame; transparent black when
// that frame is not whole.
void make_weather(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const PxImage& picture,
                  kv_gpu::Texture& texture, kv_gpu::TextureView& view) {
  // The texture takes the picture's size even when nothing is written to it.
  texture = device.create_texture(
      {"weather", {picture.width, picture.height, 1}, 1, kv_gpu::TextureFormat::rgba8_unorm, uploaded_usage});
  if (!picture.frames.empty() && picture.frames[0].size() == std::size_t{picture.width} * picture.height) {
    queue.write_texture({.texture = &texture}, std::as_bytes(std::span(picture.frames[0])),
                        {0, 4 * picture.width, picture.height}, {picture.width, picture.height, 1});
  }
  view = texture.create_view();
}

// Tallest first, then widest, then by name: large pictures find room while
// the sheet is still empty.
std::vector<const std::pair<const std::string, PxImage>*> interface_order(const kv_core::registry::Registry& registry) {
  std::vector<const std::pair<const std::string, PxImage>*> order;
  for (const auto& entry : registry.gui) order.push_back(&entry);
  // The name breaks ties, so the order, and with it every position, does not depend on the
  // registry's iteration order.
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    if (a->second.height != b->second.height) return a->second.height > b->second.height;
    if (a->second.width != b->second.width) return a->second.width > b->second.width;
    return a->first < b->first;
  });
  return order;
}

// The picture tiles the mask; no picture, no cloud.
std::array<std::uint8_t, cloud_side * cloud_side> cloud_mask(const std::optional<PxImage>& picture) {
  std::array<std::uint8_t, cloud_side * cloud_side> mask{};
  // A missing or malformed picture leaves the mask all zero.
  if (!picture || picture->frames.empty() || picture->frames[0].size() != std::size_t{picture->width} * picture->height)
    return mask;
  const auto& pixels = picture->frames[0];
  for (std::uint32_t y = 0; y < cloud_side; ++y)
    for (std::uint32_t x = 0; x < cloud_side; ++x)
      mask[y * cloud_side + x] = pixels[(y % picture->height) * picture->width + x % picture->width].a >= 128;
  return mask;
}

}  // namespace

// queue_ is kept for glyph(), which packs after construction; construction itself uploads through
// the queue passed in.
SpriteSheet::SpriteSheet(const kv_gpu::Device& device, const kv_gpu::Queue& queue,
                         const kv_core::registry::Registry& registry, const kv_core::font::Font& font,
                         const fs::path& assets)
    : atlas_(device, "sprite sheet", sheet_side), queue_(device.queue()) {
  // The order decides where pictures land: the white block first, so that it
  // sits at (0, 0) in every sheet.
  const auto pack = [&](const PxImage& picture) -> std::optional<AtlasRect> {
    // Pictures without frames are never packed.
    if (picture.frames.empty()) return std::nullopt;
    return atlas_.insert(queue, picture.width, picture.height, picture.frames[0]);
  };
  // If even the white block does not fit, it becomes a zero rect.
  white = pack(filled(4, 4, Color::rgba(255, 255, 255))).value_or(AtlasRect{});

  std::vector<char32_t> chars = font.chars();
  // Sorting makes glyph placement independent of the order the font lists its characters.
  std::sort(chars.begin(), chars.end());
  for (const char32_t c : chars) {
    const kv_core::font::Glyph& bitmap = font.glyph(c);
    const std::optional<AtlasRect> rect = pack(glyph_picture(bitmap));
    // A glyph that does not fit is left out, and glyph() then treats it as having no font sprite.
    if (!rect) continue;
    glyphs.emplace(c, *rect);
    // Only printable ASCII joins the width buckets that scrambled text draws from.
    if (c >= '!' && c <= '~') widths[std::min<std::size_t>(bitmap.width, 8)].push_back(c);
  }
  // U+FFFF shows the narrow missing glyph, unless the font draws it.
  missing_glyph = pack(glyph_picture(font.glyph(U'\uFFFF'))).value_or(white);
  wide_missing_glyph = pack(glyph_picture(kv_core::font::missing_wide_glyph)).value_or(missing_glyph);

  const fs::path environment = assets / "textures" / "environment";
  const kv_core::pixel::Palette& palette = registry.palette;
  const auto environment_picture = [&](std::string_view name, std::uint32_t width, std::uint32_t height, Color colour) {
    // An environment picture that does not fit uses the white block.
    return pack(picture_or_filled(environment, name, palette, width, height, colour)).value_or(white);
  };
  sun = environment_picture("sun", 32, 32, Color::rgba(255, 240, 160));
  moon_phases = environment_picture("moon_phases", 128, 64, Color::rgba(220, 220, 230));
  shadow = environment_picture("shadow", 16, 16, Color::rgba(0, 0, 0, 100));
  for (std::uint8_t stage = 0; stage < cracks.size(); ++stage)
    cracks[stage] =
        environment_picture(fmt::format("destroy_{}", stage), 16, 16, Color::rgba(0, 0, 0, 20 + 10 * stage));

  // A particle picture in a sub-folder is still looked for at the top.
  const fs::path particle_folder = assets / "textures" / "particle";
  for (const fs::path& file : kv_core::assets::files_with_ext(particle_folder, "px")) {
    std::string name = kv_core::assets::stem(file);
    const std::optional<PxImage> picture = load_texture(particle_folder, name, palette);
    if (!picture) continue;
    // A later file with the same stem replaces the earlier rect, whose space stays used.
    if (const std::optional<AtlasRect> rect = pack(*picture)) particles_.insert_or_assign(std::move(name), *rect);
  }

  // Gui sprites are packed last, so they get whatever room everything else leaves.
  for (const auto* entry : interface_order(registry)) {
    if (const std::optional<AtlasRect> rect = pack(entry->second))
      gui_.insert_or_assign(entry->first, *rect);
    else
      logger.warn("gui sprite {} does not fit the sprite sheet", entry->first);
  }

  // Rain and snow stay off the sheet; make_weather gives each its own texture.
  const PxImage rain_picture = picture_or_filled(environment, "rain", palette, 16, 64, Color::rgba(140, 170, 230, 40));
  const PxImage snow_picture = picture_or_filled(environment, "snow", palette, 16, 64, Color::rgba(255, 255, 255, 30));

  // Without a clouds picture, the mask has no cloud.
  clouds = cloud_mask(load_texture(environment, "clouds", palette));

  make_weather(device, queue, rain_picture, rain, rain_view);
  make_weather(device, queue, snow_picture, snow, snow_view);
}

GlyphSprite SpriteSheet::glyph(const kv_core::font::Font& font, char32_t c) const {
  // glyphs is written only by the constructor, so this lookup takes no lock.
  if (const auto found = glyphs.find(c); found != glyphs.end()) return {found->second, 1};
  const std::lock_guard lock(system_glyphs_lock_);
  // The entry is kept even when it stays empty, so a character with no system glyph, or no room
  // for one, is tried only once.
  const auto [entry, added] = system_glyphs_.try_emplace(c);
  if (added) {
    if (const auto system = font.system_glyph(c))
      entry->second = atlas_.insert(queue_, system->width, kv_core::system_font::glyph_rows, system->pixels);
  }
  // Density 2 makes lay_out draw the system glyph at half its texel size.
  if (entry->second) return {*entry->second, 2};
  // Wide characters get the wide missing sprite, others the narrow one.
  return {kv_core::unicode::is_wide(c) ? wide_missing_glyph : missing_glyph, 1};
}

std::optional<AtlasRect> SpriteSheet::gui(std::string_view name) const {
  const auto found = gui_.find(name);
  // Unknown names give nullopt.
  return found == gui_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<AtlasRect> SpriteSheet::particle(std::string_view name) const {
  const auto found = particles_.find(name);
  return found == particles_.end() ? std::nullopt : std::optional(found->second);
}

dynamic::UvRect sheet_uv(float x, float y, float width, float height) {
  constexpr float side = sheet_side;
  // Converts texel bounds to 0..1: x 0 with a width of sheet_side spans the whole sheet.
  return {x / side, y / side, (x + width) / side, (y + height) / side};
}

}  // namespace kv_render::textures::sheet

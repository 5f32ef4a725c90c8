/*
 * Loads a bitmap font from a text file and answers, for each character, which glyph to draw and
 * how far to advance. The font's own glyphs come first. A character the font lacks is drawn once
 * by the system rasterizer and cached in system_glyphs_ under its lock; anything still missing
 * uses a placeholder glyph. width translates the text with lang::tr and sums the advances through
 * Measure.
 */
#include "kv_core/font.hpp"

#include "font/measure.hpp"
#include "kv_core/file.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/log.hpp"

#include <fmt/core.h>

namespace kv_core::font {
namespace {

constexpr log::Logger logger{"kv_core::font"};

// Makes the character atlas beside the font file the process's atlas. A
// missing or damaged atlas is only worth a warning: the system draws instead.
void install_atlas_beside(const std::filesystem::path& font_path) {
  const std::filesystem::path path = font_path.parent_path() / "cjk.bin";
  const auto bytes = file::read(path);
  if (!bytes) return logger.warn("{}: {}", path.string(), bytes.error());
  const auto count = system_font::install_atlas(*bytes);
  if (!count) return logger.warn("{}: {}", path.string(), count.error());
  logger.debug("{} characters from {}", *count, path.string());
}

}  // namespace

Font::Font(std::unordered_map<char32_t, Glyph> glyphs) : glyphs_(std::move(glyphs)) {}

Result<Font> Font::load(const std::filesystem::path& path) {
  auto text = file::read_text(path);
  if (!text) return fail(fmt::format("{}: {}", path.string(), text.error()));
  auto font = parse(*text);
  if (!font) return font;
  // The atlas is installed only when system_font::atlas_first() asks for it, and before the system
  // glyphs are attached.
  if (system_font::atlas_first()) install_atlas_beside(path);
  return with_system_glyphs(std::move(*font));
}

Font Font::with_system_glyphs(Font font, std::shared_ptr<const system_font::Rasterizer> system) {
  font.system_glyphs_ = std::make_unique<SystemGlyphs>(std::move(system));
  return font;
}

const Glyph* Font::find(char32_t c) const {
  const auto found = glyphs_.find(c);
  return found == glyphs_.end() ? nullptr : &found->second;
}

const Glyph& Font::glyph(char32_t c) const {
  const Glyph* glyph = find(c);
  return glyph != nullptr ? *glyph : missing_glyph;
}

std::vector<char32_t> Font::chars() const {
  std::vector<char32_t> out;
  out.reserve(glyphs_.size());
  for (const auto& [c, glyph] : glyphs_) out.push_back(c);
  return out;
}

std::shared_ptr<const system_font::SystemGlyph> Font::system_glyph(char32_t c) const {
  // Characters the font has never reach the system. A font without system glyphs gives null for
  // every character.
  if (system_glyphs_ == nullptr || find(c) != nullptr) return nullptr;
  // Drawing under the lock: two threads asking for one new character draw it once.
  const std::lock_guard guard(system_glyphs_->lock);
  // An empty entry is made first. If drawing fails it stays null, so that character is never tried
  // again.
  const auto [entry, fresh] = system_glyphs_->glyphs.try_emplace(c);
  if (fresh) {
    if (auto drawn = system_font::rasterize(c, *system_glyphs_->system, system_font::atlas_first())) {
      entry->second = std::make_shared<const system_font::SystemGlyph>(std::move(*drawn));
    }
  }
  return entry->second;
}

std::uint32_t Font::advance(char32_t c, std::uint32_t extra) const {
  // The font's own glyphs advance by their width, plus a one-column gap, plus extra: a width-5
  // glyph in bold (extra 1) advances 7. A system glyph with advance 0 stays 0, even in bold.
  if (const Glyph* glyph = find(c)) return glyph->width + 1 + extra;
  if (const auto drawn = system_glyph(c)) return drawn->advance == 0 ? 0 : drawn->advance + extra;
  return (unicode::is_wide(c) ? missing_wide_glyph : missing_glyph).width + 1 + extra;
}

std::uint32_t Font::width(std::string_view text) const {
  const lang::Text shown = lang::tr(text);
  Measure measure(*this);
  measure.add(shown.view());
  return measure.width();
}

}  // namespace kv_core::font

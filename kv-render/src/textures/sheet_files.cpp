/*
 * Reads .px pictures from one folder. load_picture reads and parses a single file into a source,
 * and load_texture resolves that source against the palette, loading any base picture it names
 * from the same folder the same way. Every failure gives nullopt, and only resolve failures are
 * logged.
 */
#include "kv_core/file.hpp"
#include "kv_core/log.hpp"
#include "kv_render/textures/sheet.hpp"

#include <string>

namespace kv_render::textures::sheet {

namespace {

constexpr kv_core::log::Logger files_logger{"kv_render::textures::sheet"};

}  // namespace

std::optional<kv_core::pixel::PxSource> load_picture(const std::filesystem::path& folder, std::string_view name) {
  // Names come from files too (a picture's base), so they stay inside the folder.
  if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) return std::nullopt;
  // The file is the name plus ".px" inside the folder.
  const kv_core::Result<std::string> text = kv_core::file::read_text(folder / (std::string(name) + ".px"));
  if (!text) return std::nullopt;
  kv_core::Result<kv_core::pixel::PxSource> source = kv_core::pixel::PxSource::parse(*text);
  if (!source) return std::nullopt;
  return std::move(*source);
}

std::optional<kv_core::pixel::PxImage> load_texture(const std::filesystem::path& folder, std::string_view name,
                                                    const kv_core::pixel::Palette& palette) {
  const std::optional<kv_core::pixel::PxSource> source = load_picture(folder, name);
  if (!source) return std::nullopt;
  kv_core::Result<kv_core::pixel::PxImage> picture =
      source->resolve(palette, [&folder](std::string_view base) { return load_picture(folder, base); });
  if (!picture) {
    files_logger.warn("texture {}: {}", name, picture.error());
    return std::nullopt;
  }
  return std::move(*picture);
}

}  // namespace kv_render::textures::sheet

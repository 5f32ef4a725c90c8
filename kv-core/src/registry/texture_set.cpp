/*
 * Holds every picture the registry knows: parsed sources and supplied pictures keyed
 * "folder/name", and the built pictures with their ids and names. key_for turns a bare name into a
 * key by trying the default folder, then the four standard folders. try_get turns a key into an
 * id, building the picture on first use from a supplied picture or by resolving a source against
 * the palette and its bases. insert appends a picture, scaled to 16 × 16, at the next id up to
 * capacity, so ids index pictures and names alike.
 */
#include "kv_core/texture_set.hpp"

#include <fmt/format.h>

#include <utility>

namespace kv_core::registry {
namespace {

constexpr std::uint32_t side = 16;
constexpr std::string_view folders[] = {"block", "item", "particle", "environment"};

// The picture as 16 × 16 frames, each pixel taken from the source pixel its
// top-left corner falls on. A source pixel that a frame lacks (a picture
// without width or height, a frame too short) is transparent.
pixel::PxImage to_side(pixel::PxImage picture) {
  const std::size_t source_size = std::size_t{picture.width} * picture.height;
  // Only an exact 16 × 16 picture with at least one frame, and every frame holding width × height
  // pixels, is passed through untouched.
  bool fits = picture.width == side && picture.height == side && !picture.frames.empty();
  for (const auto& frame : picture.frames) fits = fits && frame.size() == source_size;
  if (fits) return picture;

  // A picture without frames gets one empty frame, so the result always has at least one frame,
  // all of it left at the default colour.
  if (picture.frames.empty()) picture.frames.emplace_back();
  for (auto& frame : picture.frames) {
    std::vector<Color> scaled(side * side);
    for (std::uint32_t row = 0; row < side; ++row) {
      for (std::uint32_t column = 0; column < side; ++column) {
        // Nearest-pixel sampling by integer division: from a 32 × 32 source, row 3 column 5 reads
        // 3·32/16·32 + 5·32/16 = 192 + 10 = 202, that is source row 6, column 10.
        const std::size_t at =
            std::size_t{row} * picture.height / side * picture.width + std::size_t{column} * picture.width / side;
        // Pixels that fall past the frame's end keep the value-initialised colour.
        if (at < frame.size()) scaled[row * side + column] = frame[at];
      }
    }
    frame = std::move(scaled);
  }
  picture.width = side;
  picture.height = side;
  return picture;
}

}  // namespace

std::optional<TextureId> TextureSet::id(std::string_view key) const {
  const auto found = ids.find(key);
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

// Counts either a parsed source or a supplied picture; ids of built or generated pictures are not
// consulted here.
bool TextureSet::has_source(std::string_view key) const { return sources.contains(key) || supplied.contains(key); }

std::optional<std::string> TextureSet::key_for(std::string_view name, std::string_view default_folder) const {
  // A name with a slash is taken as a full key and must have a source or supplied picture; a bare
  // name also matches keys that already have an id, such as generated pictures.
  if (name.find('/') != std::string_view::npos) {
    if (has_source(name)) return std::string(name);
    return std::nullopt;
  }
  auto found = [&](std::string_view folder) -> std::optional<std::string> {
    std::string key = fmt::format("{}/{}", folder, name);
    if (has_source(key) || ids.contains(key)) return key;
    return std::nullopt;
  };
  if (auto key = found(default_folder)) return key;
  // The default folder is tried first; the fixed list may try it again, which finds nothing new.
  for (std::string_view folder : folders) {
    if (auto key = found(folder)) return key;
  }
  return std::nullopt;
}

// Checks in order: an id already built, a supplied picture, then a parsed source. No key, or a key
// that only ids knew, gives an empty optional rather than an error; build failures come back as
// errors.
Result<std::optional<TextureId>> TextureSet::try_get(std::string_view name, std::string_view default_folder,
                                                     const pixel::Palette& palette) {
  const std::optional<std::string> key = key_for(name, default_folder);
  if (!key) return std::optional<TextureId>();
  if (const auto known = id(*key)) return known;
  if (const auto picture = supplied.find(*key); picture != supplied.end()) {
    Result<TextureId> added = insert(*key, picture->second);
    if (!added) return fail(std::move(added).error());
    return std::optional<TextureId>(*added);
  }
  const auto source = sources.find(*key);
  if (source == sources.end()) return std::optional<TextureId>();

  // A base is looked for beside the picture first, then among the block and
  // item pictures.
  const std::string_view folder = std::string_view(*key).substr(0, key->find('/'));
  // Bases are looked up only among parsed sources: a key with a slash exactly as given, otherwise
  // under this picture's folder, then block, then item.
  const auto find_base = [&](std::string_view base) -> std::optional<pixel::PxSource> {
    const auto lookup = [&](const std::string& base_key) -> std::optional<pixel::PxSource> {
      const auto found = sources.find(base_key);
      if (found == sources.end()) return std::nullopt;
      return found->second;
    };
    if (base.find('/') != std::string_view::npos) return lookup(std::string(base));
    for (std::string_view in : {folder, std::string_view("block"), std::string_view("item")}) {
      if (auto found = lookup(fmt::format("{}/{}", in, base))) return found;
    }
    return std::nullopt;
  };
  Result<pixel::PxImage> picture = source->second.resolve(palette, find_base);
  if (!picture) return fail(fmt::format("texture {}: {}", *key, picture.error()));
  Result<TextureId> added = insert(*key, std::move(*picture));
  if (!added) return fail(std::move(added).error());
  return std::optional<TextureId>(*added);
}

Result<TextureId> TextureSet::insert(std::string key, pixel::PxImage picture) {
  // The capacity test comes first so a full set reports the key instead of wrapping the id.
  if (pictures.size() >= capacity) return fail(fmt::format("texture {}: out of texture ids", key));
  const auto new_id = static_cast<TextureId>(pictures.size());
  // emplace keeps an id already bound to the key, so callers look the key up before inserting.
  ids.emplace(key, new_id);
  names.push_back(std::move(key));
  pictures.push_back(to_side(std::move(picture)));
  return new_id;
}

Result<TextureId> TextureSet::add_generated(std::string key, pixel::PxImage picture) {
  // A key already built returns its id and the new picture is dropped.
  if (const auto known = id(key)) return *known;
  return insert(std::move(key), std::move(picture));
}

}  // namespace kv_core::registry

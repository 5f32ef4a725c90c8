// Referring to pictures while the registry loads: the textures step, look-ups
// by name that hand out ids on first use, and dyed variants.

#include "kv_core/assets.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/registry.hpp"

#include <fmt/format.h>

#include <span>

namespace kv_core::registry {

// Parses every .px file under textures/<kind> for the four kinds into a source keyed "kind/stem";
// pictures are built later, on first use through tex. A file that fails to parse warns and is
// skipped. A later file with the same key replaces the earlier source, and only warns when
// report_duplicates is set.
void Registry::load_textures(const std::filesystem::path& folder, bool report_duplicates) {
  for (std::string_view kind : {"block", "item", "particle", "environment"}) {
    for (const std::filesystem::path& file : assets::files_with_ext(folder / "textures" / kind, "px")) {
      std::string key = fmt::format("{}/{}", kind, assets::stem(file));
      Result<pixel::PxSource> source = pixel::PxSource::parse(definition::file_text(file));
      if (!source) {
        warnings.push_back(fmt::format("texture {}: {}", key, source.error()));
        continue;
      }
      const auto [at, added] = textures.sources.insert_or_assign(std::move(key), std::move(*source));
      if (!added && report_duplicates) warnings.push_back(fmt::format("duplicate texture {}", at->first));
    }
  }
}

// Returns the id for a name, building its picture on first use; an error or a missing picture
// yields 0. Each missing-texture warning is recorded in loading.missing, so a name is warned about
// once however often it is asked for.
TextureId Registry::tex(std::string_view name, std::string_view folder) {
  Result<std::optional<TextureId>> found = textures.try_get(name, folder, palette);
  if (!found) {
    warnings.push_back(std::move(found).error());
    return 0;
  }
  if (*found) return **found;
  std::string warning = fmt::format("missing texture {}/{}", folder, name);
  if (loading.missing.insert(warning).second) warnings.push_back(std::move(warning));
  return 0;
}

// Prefers a drawn "colour_name" picture, then one already generated under folder/colour_name, and
// otherwise colourises the base picture with the palette's ramp for that dye and stores the
// result: "wool" in red under "block" becomes "block/red_wool".
TextureId Registry::dyed_tex(std::string_view name, std::string_view colour, std::string_view folder) {
  const std::string variant = fmt::format("{}_{}", colour, name);
  if (textures.key_for(variant, folder)) return tex(variant, folder);
  std::string key = fmt::format("{}/{}", folder, variant);
  if (const auto made = textures.id(key)) return *made;

  const TextureId base = tex(name, folder);
  // A base of 0 means the base was missing or failed, so no variant is made.
  if (base == 0) return 0;
  const auto dye = palette.dyes.find(colour);
  // An unknown colour passes an empty ramp to colorize.
  const std::span<const Color> ramp = dye == palette.dyes.end() ? std::span<const Color>() : dye->second;
  Result<TextureId> dyed = textures.add_generated(std::move(key), pixel::colorize(textures.pictures[base], ramp));
  if (!dyed) {
    warnings.push_back(std::move(dyed).error());
    return 0;
  }
  return *dyed;
}

}  // namespace kv_core::registry

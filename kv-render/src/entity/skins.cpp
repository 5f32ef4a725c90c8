/*
 * Builds texture-atlas rectangles for the face images of creatures, player pictures, fitted body
 * models, garments and plain photos, and caches each result in SkinStore. Creature faces come from
 * the registry's mob variants; they can first be recoloured along a dye ramp by dye_faces and then
 * sheared by shear_faces before pack places every visible face in the shared atlas. Each kind has
 * its own cache, keyed by SkinKey, picture id, body id, item id or a hash of the photo's bytes.
 * When the atlas runs out of room, pack and picture clear the atlas and every cache together and
 * try once more, so no cached rectangle points into atlas space that was cleared.
 */
#include "kv_render/entity/skins.hpp"

#include "kv_core/garment.hpp"
#include "kv_core/hash.hpp"
#include "kv_core/playermodel.hpp"
#include "kv_core/registry.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace kv_render::entity::skins {
namespace {

using kv_core::Color;
using kv_core::mobdef::FaceImage;
using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartFaces;

// A part whose name contains any of these words counts as coat and is emptied by shear_faces.
constexpr std::array<std::string_view, 3> coat_words{"wool", "fleece", "coat"};
// If any part's name contains one of these words, dye_faces recolours only those parts and leaves
// the body alone.
constexpr std::array<std::string_view, 5> neckwear_words{"collar", "scarf", "bandana", "ribbon", "neckerchief"};

// Substring match, case-sensitive: a part named "left_wool" matches "wool".
bool named_with(const MobPart& part, std::span<const std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view word) { return part.name.find(word) != std::string::npos; });
}

// Index of the first part whose name equals `name` exactly, or nullopt if none does.
std::optional<std::size_t> part_named(std::span<const MobPart> parts, std::string_view name) {
  const auto found = std::ranges::find(parts, name, &MobPart::name);
  if (found == parts.end()) return std::nullopt;
  return static_cast<std::size_t>(found - parts.begin());
}

// Integer brightness in 0..255 weighted 30/59/11 percent; for example (255, 0, 0) gives 7650 / 100
// = 76.
int luma(Color c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 100; }

// Packs r, g, b and a into one value with r in the lowest byte, so a set lookup matches the exact
// colour, alpha included.
std::uint32_t packed(Color c) {
  return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

// The ramp shade a pixel of luma `v` takes over the range lo..hi: the darkest
// gets shade 1, the lightest the last.
Color shade_of(int v, int lo, int hi, std::span<const Color> ramp, Color pixel) {
  // A reversed or one-step range counts as 1 so the division below never divides by zero.
  int range = hi < lo ? 0 : hi - lo;
  if (range < 2) range = 1;
  const float n = static_cast<float>(ramp.size());
  // For example, with a ramp of 5, lo 40, hi 140 and v 90: 50 / 100 * 3 + 1 = 2.5, which rounds to
  // 3. v = lo gives 1 and v = hi gives 4, the last index, so index 0 is used only when the ramp
  // has a single colour.
  const float s = std::round(static_cast<float>(std::max(v - lo, 0)) / static_cast<float>(range) * std::max(n - 2, 0.0f) + 1);
  // Clamped so that a v above hi still picks the last shade.
  const std::size_t index = std::min(static_cast<std::size_t>(s), ramp.size() - 1);
  // The ramp gives the colour; the pixel's own alpha is kept.
  return ramp[index].with_alpha(pixel.a);
}

// Hands every pixel of all six faces to `visit` by reference, so the visitor can change it in
// place.
template <typename Visit>
void each_pixel(PartFaces& faces, Visit visit) {
  for (FaceImage& face : faces) {
    for (Color& pixel : face.pixels) visit(pixel);
  }
}

// A face counts as visible if at least one of its pixels has non-zero alpha; pack_once skips faces
// that are not.
bool visible(const FaceImage& face) {
  return std::ranges::any_of(face.pixels, [](Color c) { return c.a != 0; });
}

}  // namespace

// Chains splitmix64 through mob, variant, dye and shorn. A dye is offset by 0x100, so dye 0 hashes
// as 0x100 and differs from no dye, which hashes as 0.
std::size_t SkinKeyHash::operator()(const SkinKey& key) const {
  std::uint64_t h = kv_core::hash::splitmix64(key.mob);
  h = kv_core::hash::splitmix64(h ^ key.variant);
  h = kv_core::hash::splitmix64(h ^ (key.dye ? 0x100u + *key.dye : 0u));
  return static_cast<std::size_t>(kv_core::hash::splitmix64(h ^ static_cast<std::uint64_t>(key.shorn)));
}

// Returns one face set per part, in the order of the parts, so indices line up with the model.
std::vector<PartFaces> player_face_list(std::span<const MobPart> parts,
                                        std::span<const kv_core::skin::NamedFaces> cut) {
  FaceImage clear_pixel{{Color{}}, 1, 1};
  std::vector<PartFaces> list;
  list.reserve(parts.size());
  for (const MobPart& part : parts) {
    const auto found = std::ranges::find(cut, std::string_view(part.name), &kv_core::skin::NamedFaces::name);
    if (found != cut.end()) {
      list.push_back(found->faces);
    } else {
      // A part with no cut gets six 1x1 clear faces; pack_once finds them invisible and leaves
      // their rectangles empty.
      list.push_back({clear_pixel, clear_pixel, clear_pixel, clear_pixel, clear_pixel, clear_pixel});
    }
  }
  return list;
}

std::vector<PartFaces> garment_face_list(const kv_core::garment::Garment& garment) {
  std::vector<PartFaces> list;
  list.reserve(garment.pieces.size());
  for (const kv_core::garment::Piece& piece : garment.pieces) list.push_back(piece.faces);
  return list;
}

// Returns nothing when there are fewer than 3 channels. The count is limited to the whole pixels
// in `bytes`: 10 bytes at 3 channels with count 5 give 3 pixels. Channels past the third are
// skipped.
std::vector<Color> opaque_pixels(std::span<const std::uint8_t> bytes, std::size_t channels, std::size_t count) {
  if (channels < 3) return {};
  std::vector<Color> pixels(std::min(count, bytes.size() / channels));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = Color::rgba(bytes[i * channels], bytes[i * channels + 1], bytes[i * channels + 2]);
  }
  return pixels;
}

// Gathers every pixel with non-zero alpha from all the given face sets, in face order.
std::vector<Color> visible_pixels(std::span<const PartFaces> faces) {
  std::vector<Color> pixels;
  for (const PartFaces& set : faces) {
    for (const FaceImage& face : set) {
      std::ranges::copy_if(face.pixels, std::back_inserter(pixels), [](Color c) { return c.a != 0; });
    }
  }
  return pixels;
}

// Does nothing with an empty ramp. In neckwear mode, each neckwear part is shaded over its own
// luma range. Otherwise the body's pixel colours, minus their darkest quarter, mark the coat, and
// every pixel in any part that has exactly one of those colours is shaded.
void dye_faces(std::span<const MobPart> parts, std::span<PartFaces> faces, std::span<const Color> ramp) {
  if (ramp.empty()) return;
  // Parts and faces can differ in length; only indices present in both are touched.
  const std::size_t count = std::min(parts.size(), faces.size());
  if (std::ranges::any_of(parts, [](const MobPart& p) { return named_with(p, neckwear_words); })) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!named_with(parts[i], neckwear_words)) continue;
      const std::vector<Color> seen = visible_pixels(faces.subspan(i, 1));
      // A neckwear part with no visible pixels keeps the full 0..255 range.
      int lo = 0, hi = 255;
      if (!seen.empty()) {
        lo = hi = luma(seen[0]);
        for (const Color pixel : seen) {
          lo = std::min(lo, luma(pixel));
          hi = std::max(hi, luma(pixel));
        }
      }
      each_pixel(faces[i], [&](Color& c) {
        if (c.a != 0) c = shade_of(luma(c), lo, hi, ramp, c);
      });
    }
    return;
  }
  // Body mode needs a part named exactly "body" that has faces.
  const std::optional<std::size_t> body = part_named(parts, "body");
  if (!body || *body >= count) return;
  std::vector<Color> kept = visible_pixels(faces.subspan(*body, 1));
  std::ranges::stable_sort(kept, {}, luma);
  // Drops the darkest quarter, rounded down: with 10 visible pixels the 2 darkest go. The stable
  // sort keeps equal-luma pixels in face order.
  kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 4));
  if (kept.empty()) return;
  // After sorting, front and back give the luma range of the coat colours that are left.
  const int lo = luma(kept.front()), hi = luma(kept.back());
  std::unordered_set<std::uint32_t> coat;
  for (Color c : kept) coat.insert(packed(c));
  for (std::size_t i = 0; i < count; ++i) {
    each_pixel(faces[i], [&](Color& c) {
      if (coat.contains(packed(c))) c = shade_of(luma(c), lo, hi, ramp, c);
    });
  }
}

// If any part is coat-named, all of those parts are cleared to Color{} and nullopt is returned.
// Otherwise the body's pixels are blended toward a fixed tone and the body's index is returned,
// even when that index is past the faces.
std::optional<std::size_t> shear_faces(std::span<const MobPart> parts, std::span<PartFaces> faces) {
  const std::size_t count = std::min(parts.size(), faces.size());
  if (std::ranges::any_of(parts, [](const MobPart& p) { return named_with(p, coat_words); })) {
    for (std::size_t i = 0; i < count; ++i) {
      if (named_with(parts[i], coat_words)) each_pixel(faces[i], [](Color& c) { c = Color{}; });
    }
    return std::nullopt;
  }
  const std::optional<std::size_t> body = part_named(parts, "body");
  if (!body) return std::nullopt;
  if (*body < count) {
    each_pixel(faces[*body], [](Color& c) {
      // Red and green are averaged with 226 and 178, and blue is halved plus 80; alpha is kept.
      // For example, black becomes (113, 89, 80) and white becomes (240, 216, 207).
      c = Color::rgba(static_cast<std::uint8_t>((c.r + 226) / 2), static_cast<std::uint8_t>((c.g + 178) / 2),
                      static_cast<std::uint8_t>(c.b / 2 + 80), c.a);
    });
  }
  return body;
}

// Gives one FaceRects per part. An empty or invisible face keeps its default rectangle. If any
// insert fails, the whole call returns nullopt.
std::optional<std::vector<FaceRects>> SkinStore::pack_once(const kv_gpu::Queue& queue,
                                                           std::span<const PartFaces> faces) const {
  std::vector<FaceRects> rects(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    for (std::size_t f = 0; f < 6; ++f) {
      const FaceImage& face = faces[i][f];
      if (face.pixels.empty() || !visible(face)) continue;
      rects[i][f] = atlas_.insert(queue, face.w, face.h, face.pixels);
      if (!rects[i][f]) return std::nullopt;
    }
  }
  return rects;
}

std::optional<std::vector<FaceRects>> SkinStore::pack(const kv_gpu::Queue& queue, std::span<const PartFaces> faces) {
  // On failure the atlas and every cache are cleared, and the faces are packed once more into the
  // empty atlas.
  if (auto rects = pack_once(queue, faces)) return rects;
  clear();
  return pack_once(queue, faces);
}

// slim_ is kept because it holds only a model and no atlas rectangles.
void SkinStore::clear() {
  atlas_.clear();
  creatures_.clear();
  garments_.clear();
  photos_.clear();
  player_skin_cache_.clear();
  bodies_.clear();
}

// Returns nullptr for a mob id outside the registry or when packing fails twice; a failure is not
// cached, so a later call tries again.
SkinRef SkinStore::get(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry, const SkinKey& key) {
  if (const auto hit = creatures_.find(key); hit != creatures_.end()) return hit->second;
  if (key.mob >= registry.mobs.size()) return nullptr;
  const kv_core::mobdef::Mob& mob = registry.mobs[key.mob];
  std::vector<PartFaces> faces;
  // The variant is clamped to the last one: variant 7 of 3 uses index 2. A mob without faces packs
  // to an empty list.
  if (!mob.faces.empty()) faces = mob.faces[std::min<std::size_t>(key.variant, mob.faces.size() - 1)];
  // A dye index past dye_names, or a dye with no ramp in the palette, leaves the faces undyed.
  if (key.dye && *key.dye < kv_core::pixel::dye_names.size()) {
    const auto ramp = registry.palette.dyes.find(kv_core::pixel::dye_names[*key.dye]);
    if (ramp != registry.palette.dyes.end()) dye_faces(mob.parts, faces, ramp->second);
  }
  std::optional<std::size_t> bare_body;
  // Shearing runs after dyeing, so a sheared body is blended from its dyed colours.
  if (key.shorn) bare_body = shear_faces(mob.parts, faces);
  auto rects = pack(queue, faces);
  if (!rects) return nullptr;
  auto skin = std::make_shared<const Skin>(Skin{bare_body, std::move(*rects)});
  creatures_.insert_or_assign(key, skin);
  return skin;
}

std::optional<std::pair<MobRef, SkinRef>> SkinStore::custom(const kv_gpu::Queue& queue,
                                                            const kv_core::registry::Registry& registry,
                                                            const kv_core::skin::PlayerSkin& picture) {
  // Needs a mob named "player". The slim model is derived once and shared. For a picture that is
  // not slim, the model stays empty.
  const std::optional<std::uint16_t> player = registry.mob_id("player");
  if (!player) return std::nullopt;
  const kv_core::mobdef::Mob& mob = registry.mobs[*player];
  MobRef model;
  if (picture.slim) {
    if (!slim_) slim_ = std::make_shared<const kv_core::mobdef::Mob>(kv_core::skin::slim_model(mob));
    model = slim_;
  }
  // The cache is keyed by picture.id alone. The model is chosen before this lookup, so a cache hit
  // still returns it.
  if (const auto hit = player_skin_cache_.find(picture.id); hit != player_skin_cache_.end()) {
    return std::pair{model, hit->second};
  }
  auto rects = pack(queue, player_face_list(mob.parts, picture.faces()));
  if (!rects) return std::nullopt;
  auto skin = std::make_shared<const Skin>(Skin{std::nullopt, std::move(*rects)});
  player_skin_cache_.insert_or_assign(picture.id, skin);
  return std::pair{model, skin};
}

// Compiles the body against the player mob and packs the fitted faces. The result bundles the
// fitted mob, its skin and the matches_player flag, and is cached by body.id.
std::shared_ptr<const Shaped> SkinStore::shaped(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry,
                                                const kv_core::playermodel::PlayerModel& body) {
  if (const auto hit = bodies_.find(body.id); hit != bodies_.end()) return hit->second;
  const std::optional<std::uint16_t> player = registry.mob_id("player");
  if (!player) return nullptr;
  kv_core::playermodel::Fitted fitted = body.compile(registry.mobs[*player]);
  auto rects = pack(queue, fitted.faces);
  if (!rects) return nullptr;
  auto shaped = std::make_shared<const Shaped>(
      Shaped{std::make_shared<const kv_core::mobdef::Mob>(std::move(fitted.mob)),
             std::make_shared<const Skin>(Skin{std::nullopt, std::move(*rects)}), fitted.matches_player});
  bodies_.insert_or_assign(body.id, shaped);
  return shaped;
}

// Packs the pieces of the item's garment in order and caches the skin by item id; an item without
// a garment gives nullptr.
SkinRef SkinStore::garment(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry,
                           std::uint16_t item) {
  if (const auto hit = garments_.find(item); hit != garments_.end()) return hit->second;
  const auto worn = registry.garment(item);
  if (!worn) return nullptr;
  auto rects = pack(queue, garment_face_list(*worn));
  if (!rects) return nullptr;
  auto skin = std::make_shared<const Skin>(Skin{std::nullopt, std::move(*rects)});
  garments_.insert_or_assign(item, skin);
  return skin;
}

std::optional<textures::atlas::AtlasRect> SkinStore::picture(const kv_gpu::Queue& queue, std::uint32_t width,
                                                             std::uint32_t height,
                                                             std::span<const std::uint8_t> rgb) {
  // Each side must be 1 to 256 pixels. The bytes are packed RGB, so 16x16 needs at least 768
  // bytes; any bytes past that are ignored.
  if (width < 1 || width > 256 || height < 1 || height > 256) return std::nullopt;
  const std::size_t count = std::size_t{width} * height;
  if (rgb.size() < count * 3) return std::nullopt;
  const std::span<const std::uint8_t> used = rgb.first(count * 3);
  // The key mixes the dimensions with a hash of the bytes, so the same bytes at a different size
  // give a different key.
  std::uint64_t key = kv_core::hash::splitmix64(std::uint64_t{width} << 32 | height);
  key ^= kv_core::hash::fnv1a64(std::string_view(reinterpret_cast<const char*>(used.data()), used.size()));
  if (const auto hit = photos_.find(key); hit != photos_.end()) return hit->second;
  const std::vector<Color> pixels = opaque_pixels(used, 3, count);
  auto rect = atlas_.insert(queue, width, height, pixels);
  if (!rect) {
    // A full atlas is cleared along with every cache, photos_ included, before the single retry.
    clear();
    rect = atlas_.insert(queue, width, height, pixels);
    if (!rect) return std::nullopt;
  }
  photos_.insert_or_assign(key, *rect);
  return rect;
}

}  // namespace kv_render::entity::skins

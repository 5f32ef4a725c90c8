// Building a creature from its file: parts with their roles and pivots, and
// the faces of every part painted for every variant.

#include "kv_core/mobdef.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv_core::mobdef {
namespace {

constexpr std::pair<std::string_view, PartRole> role_words[] = {
    {"body", PartRole::body}, {"head", PartRole::head}, {"leg", PartRole::leg},
    {"arm", PartRole::arm},   {"wing", PartRole::wing}, {"tail", PartRole::tail},
    {"ear", PartRole::ear},   {"fin", PartRole::fin},   {"jaw", PartRole::jaw},
};

// The role word a part's name suggests: the first of these its name, in
// lower case, starts with.
std::string_view role_from_name(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view prefix : {"head", "leg", "arm", "wing", "tail", "ear", "fin", "jaw", "body"}) {
    if (lower.starts_with(prefix)) return prefix;
  }
  return {};
}

PartRole role_of(const RawPart& part) {
  const std::string_view word = part.role ? std::string_view(*part.role) : role_from_name(part.name);
  for (const auto& [name, role] : role_words) {
    if (name == word) return role;
  }
  return PartRole::other;
}

// Where a part turns when its file does not say: a point of its box that
// suits its role, such as the top of a leg or the back of a tail.
std::array<float, 3> default_pivot(const MobPart& part) {
  const auto [ax, ay, az] = part.at;
  const auto [sx, sy, sz] = part.size;
  const std::array<float, 3> c{ax + sx / 2, ay + sy / 2, az + sz / 2};
  const float top = ay + sy;
  switch (part.role) {
    case PartRole::head: return {c[0], c[1], az + 0.2f * sz};
    case PartRole::leg:
    case PartRole::arm: return {c[0], top, c[2]};
    case PartRole::wing: return {c[0] > 0 ? ax : ax + sx, top, c[2]};
    case PartRole::tail: return {c[0], c[1], az + sz};
    case PartRole::ear: return {c[0], ay, c[2]};
    case PartRole::jaw: return {c[0], top, az};
    default: return c;
  }
}

// Painting is bounded so that no file can ask for more than this many face
// pixels over all its parts and variants.
constexpr std::uint64_t max_face_pixels = 16'777'216;

// The face pixels painting would make: six faces of every part in every
// variant. A part of a size out of range paints nothing; it fails.
std::uint64_t face_pixels(const std::vector<RawPart>& parts, std::size_t variants) {
  std::uint64_t per_variant = 0;
  for (const RawPart& part : parts) {
    const auto [x, y, z] = part.size;
    if (std::ranges::any_of(part.size, [](std::uint32_t n) { return n < 1 || n > 64; })) continue;
    per_variant += 2 * (std::uint64_t{x} * y + std::uint64_t{z} * y + std::uint64_t{x} * z);
  }
  return per_variant * variants;
}

}  // namespace

Result<Mob> RawMob::build(const pixel::Palette& palette) const {
  if (part.empty()) return fail(fmt::format("{}: no parts", id));

  Mob mob;
  for (const RawPart& raw : part) {
    MobPart& built = mob.parts.emplace_back();
    built.name = raw.name;
    built.role = role_of(raw);
    if (raw.parent) {
      const auto parent = std::find_if(mob.parts.begin(), mob.parts.end() - 1,
                                       [&](const MobPart& earlier) { return earlier.name == *raw.parent; });
      if (parent == mob.parts.end() - 1) {
        return fail(fmt::format("{}: part {} has unknown parent {} (declare parents first)", id, raw.name,
                                *raw.parent));
      }
      built.parent = static_cast<std::size_t>(parent - mob.parts.begin());
    }
    for (std::size_t axis = 0; axis < 3; ++axis) built.size[axis] = static_cast<float>(raw.size[axis]);
    built.at = raw.at;
    built.rot = raw.rot.value_or(std::array<float, 3>{});
    built.inflate = raw.inflate;
    built.pivot = raw.pivot.value_or(default_pivot(built));
  }

  mob.variants.push_back("default");
  for (const RawVariant& v : variant) mob.variants.push_back(v.name);
  if (face_pixels(part, mob.variants.size()) > max_face_pixels) {
    return fail(fmt::format("{}: faces hold more than {} pixels", id, max_face_pixels));
  }
  for (std::size_t index = 0; index < mob.variants.size(); ++index) {
    KeyMap keys;
    Status added = add_palette_keys(keys, this->palette, palette);
    if (added && index > 0) added = add_palette_keys(keys, variant[index - 1].palette, palette);
    if (!added) return fail(fmt::format("{}: {}", id, added.error()));
    std::vector<PartFaces>& faces = mob.faces.emplace_back();
    for (const RawPart& raw : part) {
      Result<PartFaces> painted = part_faces(raw, keys, fmt::format("{}/{}", id, raw.name), mob.variants[index]);
      if (!painted) return fail(std::move(painted).error());
      faces.push_back(std::move(*painted));
    }
  }

  mob.egg = {Color::hex("#c8beaa"), Color::hex("#5a463c")};
  if (egg) {
    for (std::size_t i = 0; i < 2; ++i) {
      Result<Color> color = palette.color((*egg)[i]);
      if (!color) return fail(fmt::format("{}: egg {}", id, color.error()));
      mob.egg[i] = *color;
    }
  }

  mob.id = id;
  mob.name = name;
  mob.category = category;
  mob.anim = anim;
  mob.behaviors = behaviors;
  mob.drops = drops;
  mob.habit = habit;
  mob.spawn = spawn;
  mob.sounds = sounds;
  mob.health = health;
  mob.speed = speed;
  mob.hitbox = hitbox;
  mob.scale = scale;
  mob.baby_scale = std::clamp(std::isfinite(baby_scale) ? baby_scale : 0.5f, 0.2f, 1.0f);
  return mob;
}

}  // namespace kv_core::mobdef

/*
 * Gives each bone a role and a name by testing a lower-cased, punctuation-free key of its name for
 * body-part words in a fixed order, so the first match wins: a key like "headarm" is a head. A key
 * that names a player part exactly, such as "head", "body" or "leftarm", also claims that part's
 * player name through one Claims object shared by a whole classify call. Near-miss words such as
 * "hat", "armor" or "legend" rule a role out.
 */
#include "kinds.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>
#include <initializer_list>

namespace kv_core::playermodel {
namespace {

using mobdef::PartRole;

bool contains(std::string_view key, std::string_view word) { return key.find(word) != std::string_view::npos; }

bool contains_any(std::string_view key, std::initializer_list<std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view word) { return contains(key, word); });
}

bool is_one_of(std::string_view key, std::initializer_list<std::string_view> words) {
  return std::ranges::find(words, key) != words.end();
}

// Whether the key names the word as a whole part: at its start or end, or
// right after "left" or "right".
bool mentions(std::string_view key, std::string_view word) {
  // E.g. for "arm": "armupper", "upperarm" and "upperleftarmpad" match, but "forearmpad" does not.
  return key.starts_with(word) || key.ends_with(word) || contains(key, std::string("left").append(word)) ||
         contains(key, std::string("right").append(word));
}

class Claims {
 public:
  // `name` when no bone has claimed it yet, else the bone's own name.
  std::string claim(std::string_view name, std::string_view own) {
    // A repeat hands back the bone's original name, not its key, so its case and punctuation
    // survive.
    if (std::ranges::find(given_, name) != given_.end()) return std::string(own);
    given_.emplace_back(name);
    return std::string(name);
  }

 private:
  std::vector<std::string> given_;
};

Kind kind_of(const std::string& own, Claims& claims) {
  const std::string key = name_key(own);
  if (mentions(key, "head") && !contains_any(key, {"wear", "hat"}))
    return {key == "head" ? claims.claim("head", own) : own, PartRole::head};
  if (mentions(key, "arm") && !contains_any(key, {"armor", "armour", "armature"})) {
    if (is_one_of(key, {"larm", "arml", "leftarm", "armleft"})) return {claims.claim("arm_left", own), PartRole::arm};
    if (is_one_of(key, {"rarm", "armr", "rightarm", "armright"}))
      return {claims.claim("arm_right", own), PartRole::arm};
    // An arm whose side cannot be read from the whole key keeps its own name.
    return {own, PartRole::arm};
  }
  if (mentions(key, "leg") && !contains_any(key, {"legend", "legacy"})) {
    if (is_one_of(key, {"lleg", "legl", "leftleg", "legleft"})) return {claims.claim("leg_left", own), PartRole::leg};
    if (is_one_of(key, {"rleg", "legr", "rightleg", "legright"}))
      return {claims.claim("leg_right", own), PartRole::leg};
    return {own, PartRole::leg};
  }
  if (key == "body") return {claims.claim("body", own), PartRole::body};
  // These take the body role but never claim the "body" name.
  if (is_one_of(key, {"hips", "torso", "chest", "trunk", "spine", "waist", "pelvis"})) return {own, PartRole::body};
  if (mentions(key, "wing") && !contains(key, "swing")) return {own, PartRole::wing};
  if (mentions(key, "tail") && !contains(key, "detail")) return {own, PartRole::tail};
  if ((mentions(key, "ear") && !contains(key, "earring")) || contains(key, "antenna")) return {own, PartRole::ear};
  if (mentions(key, "jaw")) return {own, PartRole::jaw};
  return {own, PartRole::other};
}

}  // namespace

std::string name_key(std::string_view name) {
  std::string kept;
  for (char32_t c : unicode::chars(name))
    if (unicode::is_alphanumeric(c)) unicode::append(kept, c);
  return unicode::to_lower(kept);
}

std::vector<Kind> classify(const std::vector<ModelBone>& bones) {
  // Claims start empty on each call, so separate models never share claims.
  Claims claims;
  std::vector<Kind> kinds;
  kinds.reserve(bones.size());
  for (const ModelBone& bone : bones) kinds.push_back(kind_of(bone.name, claims));
  return kinds;
}

}  // namespace kv_core::playermodel

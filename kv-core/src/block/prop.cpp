// Property kinds and their values, and the tab words.

#include "kv_core/block.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace kv_core::block {
namespace {

// Names are listed in value order, so a facing value is its index here: south is 0 and north is 2.
// fallback_value's 2 and the stair rule in full_faces_of, where 0 means south, both depend on this
// order.
constexpr std::string_view facing_names[] = {"south", "west", "north", "east"};
// The six-way facing is a separate kind with its own order, in which up is index 1.
constexpr std::string_view facing6_names[] = {"down", "up", "north", "south", "west", "east"};
constexpr std::string_view axis_names[] = {"y", "x", "z"};
constexpr std::string_view half_names[] = {"lower", "upper"};
// All two-valued flag kinds share this list, with false at index 0 and true at index 1.
constexpr std::string_view bool_names[] = {"false", "true"};
constexpr std::string_view mode_names[] = {"compare", "subtract"};
constexpr std::string_view hinge_names[] = {"left", "right"};
constexpr std::string_view face_names[] = {"floor", "wall", "ceiling"};
constexpr std::string_view rail_names[] = {"north_south",     "east_west",       "ascending_east", "ascending_west",
                                           "ascending_north", "ascending_south", "south_east",     "south_west",
                                           "north_west",      "north_east"};

// A named kind lists its value names; a numbered kind writes its index in
// decimal plus `first`.
struct PropInfo {
  std::string_view name;
  std::uint8_t count;
  std::span<const std::string_view> names;
  std::uint8_t first = 0;
};

// The table is indexed by Prop's numeric value, so its order must follow the enum and it must hold
// prop_kinds entries. Both facing kinds have the state name "facing". Numbered kinds with first 1
// (delay, layers, count) write index 0 as "1", so layers index 7 reads "8".
constexpr std::array<PropInfo, prop_kinds> prop_info{{
    {"facing", 4, facing_names},
    {"facing", 6, facing6_names},
    {"axis", 3, axis_names},
    {"half", 2, half_names},
    {"open", 2, bool_names},
    {"powered", 2, bool_names},
    {"lit", 2, bool_names},
    {"power", 16, {}},
    {"level", 9, {}},
    {"delay", 4, {}, 1},
    {"mode", 2, mode_names},
    {"locked", 2, bool_names},
    {"extended", 2, bool_names},
    {"hinge", 2, hinge_names},
    {"face", 3, face_names},
    {"age", 8, {}},
    {"layers", 8, {}, 1},
    {"bites", 7, {}},
    {"shape", 10, rail_names},
    {"conditional", 2, bool_names},
    {"count", 4, {}, 1},
    {"variant", 8, {}},
}};

// There is no range check here: prop must be below prop_kinds.
const PropInfo& info(Prop prop) { return prop_info[static_cast<std::size_t>(prop)]; }

// The value's name, written into `buffer` for numbered kinds; no allocation.
std::string_view value_text(Prop prop, unsigned index, std::array<char, 12>& buffer) {
  const PropInfo& p = info(prop);
  // For named kinds, an index past the end wraps by modulo. For example, facing index 5 gives
  // names[1], "west".
  if (!p.names.empty()) return p.names[index % p.names.size()];
  // The returned view may point into `buffer`, so the caller must keep the buffer alive while it
  // uses the text.
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::uint64_t{index} + p.first).ptr;
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// Spellings and synonyms each map to one tab. parse_tab searches this list in order and falls back
// to Tab::none for a word that is not listed.
constexpr std::pair<std::string_view, Tab> tab_words[] = {
    {"building", Tab::building},   {"block", Tab::building},         {"blocks", Tab::building},
    {"coloured", Tab::coloured},   {"colored", Tab::coloured},       {"nature", Tab::nature},
    {"plants", Tab::nature},       {"nature_blocks", Tab::nature},   {"furniture", Tab::furniture},
    {"deco", Tab::deco},           {"decoration", Tab::deco},        {"decorations", Tab::deco},
    {"redstone", Tab::redstone},   {"wire", Tab::redstone},          {"sparkthread", Tab::redstone},
    {"food", Tab::food},           {"tools", Tab::tools},            {"toys", Tab::tools},
    {"eggs", Tab::eggs},           {"mobs", Tab::eggs},              {"creature", Tab::eggs},
    {"creatures", Tab::eggs},      {"spawn_eggs", Tab::eggs},        {"music", Tab::music},
    {"hidden", Tab::hidden},       {"builder", Tab::builder},        {"builder_tools", Tab::builder},
    {"building_tools", Tab::builder}, {"brush", Tab::brush},         {"brushes", Tab::brush},
    {"terraform", Tab::brush},     {"terraforming", Tab::brush},     {"gadget", Tab::gadget},
    {"gadgets", Tab::gadget},      {"arms", Tab::arms},              {"ammo", Tab::arms},
    {"guns", Tab::arms},           {"weapon", Tab::arms},            {"weapons", Tab::arms},
    {"combat", Tab::arms},         {"time", Tab::time},              {"travel", Tab::time},
    {"pet", Tab::pet},             {"pets", Tab::pet},               {"care", Tab::pet},
    {"dye", Tab::dye},             {"dyes", Tab::dye},               {"paint", Tab::dye},
    {"paints", Tab::dye},          {"map", Tab::map},                {"maps", Tab::map},
    {"packs", Tab::map},
};

}  // namespace

std::uint8_t value_count(Prop prop) { return info(prop).count; }

std::string_view state_name(Prop prop) { return info(prop).name; }

// Copies the text out, because value_text may return a view into the local buffer.
std::string value_name(Prop prop, unsigned index) {
  std::array<char, 12> buffer;
  return std::string(value_text(prop, index, buffer));
}

// Tries every index of the kind in turn and compares its text, so for delay "3" parses as index 2.
// For half, "top" and "bottom" are first rewritten to "upper" and "lower". Text that matches no
// value gives nullopt.
std::optional<std::uint8_t> parse_value(Prop prop, std::string_view text) {
  if (prop == Prop::half) {
    if (text == "top") text = "upper";
    if (text == "bottom") text = "lower";
  }
  std::array<char, 12> buffer;
  for (std::uint8_t i = 0; i < value_count(prop); ++i) {
    if (value_text(prop, i, buffer) == text) return i;
  }
  return std::nullopt;
}

// Both facing kinds have the state name "facing". So "facing6" is matched by hand first, and the
// loop skips facing6, leaving "facing" to mean the four-way kind.
std::optional<Prop> parse_prop(std::string_view definition_name) {
  if (definition_name == "facing6") return Prop::facing6;
  for (std::size_t kind = 0; kind < prop_kinds; ++kind) {
    const auto prop = static_cast<Prop>(kind);
    if (prop != Prop::facing6 && info(prop).name == definition_name) return prop;
  }
  return std::nullopt;
}

// Keeps props in insertion order, which is the order place_of uses to build strides. A repeated
// prop is refused with false, and the list is left unchanged.
bool Props::add(Prop prop) {
  if (contains(prop)) return false;
  items_[size_++] = prop;
  return true;
}

bool Props::contains(Prop prop) const { return std::find(begin(), end(), prop) != end(); }

// The product of the value counts. For example, a door's facing, half, open, hinge and powered
// give 4*2*2*2*2 = 64 states. No props gives 1. The 64-bit type keeps long products from wrapping.
std::uint64_t state_count(const Props& props) {
  std::uint64_t count = 1;
  for (Prop p : props) count *= value_count(p);
  return count;
}

Tab parse_tab(std::string_view text) {
  for (const auto& [word, tab] : tab_words) {
    if (word == text) return tab;
  }
  return Tab::none;
}

}  // namespace kv_core::block

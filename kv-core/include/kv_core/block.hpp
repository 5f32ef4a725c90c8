#pragma once

// Block kinds, their properties and their states.
//
// Every block kind owns a contiguous run of 16-bit state ids. A state is the
// block's first state plus its property values packed in mixed radix over the
// value counts of its properties: the first declared property varies fastest
// (stride 1), and each later one's stride is the product of the counts before
// it. State 0 is air.

#include "kv_core/result.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv_core::block {

using StateId = std::uint16_t;
using BlockId = std::uint16_t;
using TextureId = std::uint16_t;  // 0 is the missing picture

// A property kind; each has a fixed number of values, stored as an index.
enum class Prop : std::uint8_t {
  facing,  // south, west, north, east
  facing6,  // down, up, north, south, west, east; written "facing" in state texts
  axis,
  half,
  open,
  powered,
  lit,
  power,
  level,
  delay,
  mode,
  locked,
  extended,
  hinge,
  face,
  age,
  layers,
  bites,
  shape,
  conditional,
  count,
  variant,
};

inline constexpr std::size_t prop_kinds = 22;

// How many values the property has.
std::uint8_t value_count(Prop prop);
// The property's name in block state texts ("facing" for both facing kinds).
std::string_view state_name(Prop prop);
// The state-text name of a value. Named kinds wrap the index into their range;
// numbered kinds print it (plus one for delay, layers and count).
std::string value_name(Prop prop, unsigned index);
// The index whose value_name is exactly `text`; for half, "top" and "bottom"
// also read as upper and lower.
std::optional<std::uint8_t> parse_value(Prop prop, std::string_view text);
// The property a definition file names: the state-text names, except that the
// six-way facing is written "facing6".
std::optional<Prop> parse_prop(std::string_view definition_name);

// The properties of one block in declaration order, at most one of each kind,
// held inline.
class Props {
 public:
  Props() = default;
  Props(std::initializer_list<Prop> props) {
    for (Prop p : props) add(p);
  }

  // Appends `prop` unless the list holds it already; returns whether it did.
  bool add(Prop prop);
  bool contains(Prop prop) const;

  const Prop* begin() const { return items_.data(); }
  const Prop* end() const { return items_.data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const Props& a, const Props& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<Prop, prop_kinds> items_{};
  std::uint8_t size_ = 0;
};

// The number of states a block with these properties has, 1 without any.
// Wider than a state id: a product of 65536 must not wrap to 0 and pass as a
// run that fits (all 22 kinds together multiply to more than 32 bits hold).
std::uint64_t state_count(const Props& props);

enum class ShapeKind : std::uint16_t {
  none,  // also written "empty"
  cube,
  tilled,
  pillar,
  slab,
  stairs,
  fence,
  fence_gate,
  wall,
  pane,
  door,
  trapdoor,
  cross,
  crop,
  flat,
  torch,
  lantern,
  carpet,
  layer,
  button,
  lever,
  pressure_plate,
  rail,
  ladder,
  vine,
  chain,
  flower_pot,
  cake,
  bed,
  sign,
  woven,
  candle,
  fluid,
  portal,
  wire,
  repeater,
  comparator,
  piston,
  piston_head,
  hopper,
  daylight_sensor,
  model,  // written "model:" and the model's name
};
// The renderer and the mesher read shapes by these numbers.
static_assert(static_cast<int>(ShapeKind::model) == 41);

// The shape a keyword names ("none" and "empty" both give none); model shapes
// are written "model:NAME" and have no keyword.
std::optional<ShapeKind> parse_shape(std::string_view keyword);

// How a block is drawn and collides; `model` indexes the registry's block
// models and means something only for ShapeKind::model.
struct Shape {
  ShapeKind kind = ShapeKind::cube;
  std::uint16_t model = 0;

  friend bool operator==(const Shape&, const Shape&) = default;
};

enum class InteractKind : std::uint8_t {
  none,
  sit,
  cake,
  toggle_lit,
  toggle_open,
  sound,
  container,
  jukebox,
  note_block,
  bed,
  sign,
  command_block,
  lever,
  button,
  repeater,
  comparator,
  daylight_sensor,
  flower_pot,
  pattern_loom,
  corkboard,
  workbench,
  furnace,
  armour_stand,
  enchanting_table,
};

// What using the block does; `arg` serves sit (8 by default) and container
// (27), `sound` the sound interaction.
struct Interact {
  InteractKind kind = InteractKind::none;
  std::uint8_t arg = 0;
  std::string sound;

  friend bool operator==(const Interact&, const Interact&) = default;
};

enum class Sound : std::uint8_t {
  stone,
  wood,
  grass,
  gravel,
  sand,
  snow,
  wool,
  glass,
  metal,
  ceramic,
  leaves,
  mud,
  wet,
  crop,
  soft,
};

enum class Layer : std::uint8_t { opaque, cutout, translucent };

enum class Tint : std::uint8_t { none, grass, foliage, water };

// The creative-catalog tab.
enum class Tab : std::uint8_t {
  building,
  coloured,
  nature,
  furniture,
  deco,
  redstone,
  food,
  tools,
  eggs,
  music,
  hidden,
  builder,
  brush,
  gadget,
  arms,
  time,
  pet,
  dye,
  map,
  none = 255,
};

// The tab one of whose spellings is `text` exactly; Tab::none otherwise.
Tab parse_tab(std::string_view text);

// The properties a shape brings of its own, in packing order.
Props shape_props(ShapeKind shape);
// The value a property starts at when nothing else is said: facing north,
// facing6 up, lit for torches and lanterns, 0 for everything else.
std::uint8_t fallback_value(Prop prop, ShapeKind shape);

// Block flags.
namespace flag {
inline constexpr std::uint32_t solid = 0x1;
inline constexpr std::uint32_t opaque = 0x2;
inline constexpr std::uint32_t replaceable = 0x4;
inline constexpr std::uint32_t gravity = 0x8;
inline constexpr std::uint32_t climbable = 0x10;
inline constexpr std::uint32_t flammable = 0x20;
inline constexpr std::uint32_t fluid = 0x40;
inline constexpr std::uint32_t full_cube = 0x80;
inline constexpr std::uint32_t opaque_too = 0x100;  // set exactly with opaque; the wire rule reads this one
inline constexpr std::uint32_t cull_same = 0x200;
inline constexpr std::uint32_t needs_floor = 0x400;
inline constexpr std::uint32_t unmovable = 0x800;
inline constexpr std::uint32_t sticky = 0x1000;
inline constexpr std::uint32_t bouncy = 0x2000;
inline constexpr std::uint32_t slippery = 0x4000;
inline constexpr std::uint32_t slow = 0x8000;
inline constexpr std::uint32_t leaves = 0x10000;
}  // namespace flag

// One block kind.
struct Block {
  std::string name;  // the id; the key of the registry's block-name map
  std::string display_name;
  std::vector<TextureId> extra_textures;  // stages, then extra, then lit
  std::array<TextureId, 6> face_textures{};  // down, up, north, south, west, east
  TextureId particle_texture = 0;
  TextureId overlay_texture = 0;
  std::vector<std::string> tags;
  std::vector<std::array<float, 6>> model_boxes;  // min x, y, z, max x, y, z in sixteenths
  std::optional<std::string> colour;
  Interact interact;
  std::optional<std::array<std::uint16_t, 3>> join;  // left, right and both models
  Props props;
  std::optional<BlockId> family_base;
  std::optional<std::uint16_t> alt_model;
  Shape shape;
  float hardness = 1.0f;
  std::uint32_t flags = 0;
  StateId first_state = 0;
  std::uint16_t state_count = 1;
  std::uint16_t default_offset = 0;
  Layer layer = Layer::opaque;
  Tint tint = Tint::none;
  Sound sound = Sound::stone;
  Tab tab = Tab::building;
  std::uint8_t light = 0;
  std::uint8_t opacity = 0;

  // The value of `prop` in `state`; 0 when the block lacks it.
  std::uint8_t get(StateId state, Prop prop) const;
  // `state` with `prop` set to `value` (clamped to its last value); unchanged
  // when the block lacks it.
  StateId with(StateId state, Prop prop, unsigned value) const;
  bool get_bool(StateId state, Prop prop) const { return get(state, prop) != 0; }
  bool has_prop(Prop prop) const { return props.contains(prop); }
  bool has_tag(std::string_view tag) const;
  StateId default_state() const { return static_cast<StateId>(first_state + default_offset); }
};

// A map from names to 16-bit ids whose look-ups take a string view and never
// allocate.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameMap = std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>>;

// The state a block state text names ("stone", "door[facing=north,half=top]",
// "kelvarn:lamp[lit=true]"), looked up in a registry's block-name map and
// block list.
Result<StateId> parse_state(std::string_view text, const NameMap& block_ids, std::span<const Block> blocks);

// The registry's per-state tables: parallel lists indexed by StateId, one
// entry per state handed out so far.
struct StateTables {
  std::vector<BlockId> state_block;
  std::vector<std::uint32_t> state_flags;  // the block flags adjusted per state
  std::vector<std::uint8_t> state_light;
  std::vector<std::uint8_t> state_opacity;
  std::vector<std::uint8_t> state_full_faces;  // bit n: face n covers its whole cell face

  // The next free state id.
  std::uint32_t next_state() const { return static_cast<std::uint32_t>(state_block.size()); }
  // The first state of a new run of `count` states, or none when the run would
  // go past the last state id that may be handed out (65534).
  std::optional<StateId> next_run(std::uint64_t count) const;
  // Appends one entry per state of `block`, whose run starts at next_state().
  void add_states(const Block& block, BlockId id);
};

}  // namespace kv_core::block

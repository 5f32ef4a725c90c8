// The block pass: one block definition, or one colour variant of it, becomes
// a block with its states, textures, flags and item.

#include "kv_core/numeric.hpp"
#include "registry/building.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace kv_core::registry {
namespace {

using block::Block;
using block::Prop;
using block::RawBlock;
using block::ShapeKind;
namespace def = definition;

// Keyword tables are short lists searched in order, not maps.
template <class T>
using Words = std::initializer_list<std::pair<std::string_view, T>>;

// Exact, case-sensitive comparison; the first pair whose word matches wins.
template <class T>
std::optional<T> keyword(Words<T> words, std::string_view text) {
  for (const auto& [word, value] : words) {
    if (word == text) return value;
  }
  return std::nullopt;
}

// The words a definition may write for a layer, tint, sound or interaction; named() and
// interaction() turn any other text into a warning and a fallback.
const Words<block::Layer> layer_words = {
    {"opaque", block::Layer::opaque}, {"cutout", block::Layer::cutout}, {"translucent", block::Layer::translucent}};
const Words<block::Tint> tint_words = {{"none", block::Tint::none},
                                       {"grass", block::Tint::grass},
                                       {"foliage", block::Tint::foliage},
                                       {"water", block::Tint::water}};
const Words<block::Sound> sound_words = {
    {"stone", block::Sound::stone},     {"wood", block::Sound::wood},     {"grass", block::Sound::grass},
    {"gravel", block::Sound::gravel},   {"sand", block::Sound::sand},     {"snow", block::Sound::snow},
    {"wool", block::Sound::wool},       {"glass", block::Sound::glass},   {"metal", block::Sound::metal},
    {"ceramic", block::Sound::ceramic}, {"leaves", block::Sound::leaves}, {"mud", block::Sound::mud},
    {"wet", block::Sound::wet},         {"crop", block::Sound::crop},     {"soft", block::Sound::soft}};

using block::InteractKind;
const Words<InteractKind> interact_words = {
    {"none", InteractKind::none},
    {"sit", InteractKind::sit},
    {"cake", InteractKind::cake},
    {"toggle_lit", InteractKind::toggle_lit},
    {"toggle_open", InteractKind::toggle_open},
    {"sound", InteractKind::sound},
    {"container", InteractKind::container},
    {"jukebox", InteractKind::jukebox},
    {"note_block", InteractKind::note_block},
    {"bed", InteractKind::bed},
    {"sign", InteractKind::sign},
    {"command_block", InteractKind::command_block},
    {"lever", InteractKind::lever},
    {"button", InteractKind::button},
    {"repeater", InteractKind::repeater},
    {"comparator", InteractKind::comparator},
    {"daylight_sensor", InteractKind::daylight_sensor},
    {"flower_pot", InteractKind::flower_pot},
    {"pattern_loom", InteractKind::pattern_loom},
    {"corkboard", InteractKind::corkboard},
    {"workbench", InteractKind::workbench},
    {"furnace", InteractKind::furnace},
    {"armour_stand", InteractKind::armour_stand},
    {"enchanting_table", InteractKind::enchanting_table},
};

using enum ShapeKind;

// Shapes whose layer, unless given, is read off their north picture.
constexpr ShapeKind layer_by_picture_shapes[] = {cube, tilled, pillar, slab, stairs, fence, wall};
// Shapes that are solid unless the definition says otherwise.
constexpr ShapeKind solid_shapes[] = {
    cube,   tilled,   pillar,     slab,   stairs,      fence,  fence_gate,      wall, pane,
    door,   trapdoor, lantern,    carpet, layer,       chain,  flower_pot,      cake, bed,
    candle, repeater, comparator, piston, piston_head, hopper, daylight_sensor, model};
// Shapes that need a block under them unless the definition says otherwise.
constexpr ShapeKind floor_shapes[] = {cross, crop, flat, carpet, pressure_plate, rail, wire, repeater, comparator};

// A linear search, fine for the short shape lists above.
bool one_of(ShapeKind shape, std::span<const ShapeKind> shapes) {
  return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

// The value under `key` when it is a text.
std::optional<std::string_view> text_at(const def::Table& table, std::string_view key) {
  // A key that holds a value other than text reads as absent, so it falls back just like a missing
  // key.
  const auto found = table.find(key);
  if (found == table.end()) return std::nullopt;
  if (const std::string* text = found->second.get<std::string>()) return *text;
  return std::nullopt;
}

// The texts of the list under `key`; other elements are skipped.
std::vector<std::string_view> texts_at(const def::Table& table, std::string_view key) {
  // Yields nothing when the key is missing or its value is not a list.
  std::vector<std::string_view> texts;
  const auto found = table.find(key);
  if (found == table.end()) return texts;
  if (const def::Array* list = found->second.get<def::Array>()) {
    for (const def::Value& element : *list) {
      if (const std::string* text = element.get<std::string>()) texts.push_back(*text);
    }
  }
  return texts;
}

def::Table texture_table(const RawBlock& definition, ShapeKind shape) {
  // A single texture name stands for every face, as {all = name}; a table is used as given.
  if (definition.tex) {
    if (const std::string* name = std::get_if<std::string>(&*definition.tex)) return def::Table{{"all", *name}};
    return std::get<def::Table>(*definition.tex);
  }
  // With no texture given, the block's own id names all faces, so block "oak_planks" gets {all =
  // "oak_planks"}. Shapes none and model get an empty table instead.
  if (shape == ShapeKind::none || shape == ShapeKind::model) return {};
  return def::Table{{"all", definition.id}};
}

// The texture name of each face, down, up, north, south, west, east.
std::array<std::string_view, 6> face_names(const def::Table& table) {
  const auto at = [&](std::string_view key) { return text_at(table, key); };
  // `all` wins over `side` as the base. When neither is given, the base is empty, and texture()
  // later maps an empty name to 0.
  const std::string_view base = at("all").value_or(at("side").value_or(""));
  const std::string_view side = at("side").value_or(base);
  const std::optional<std::string_view> end = at("end");
  const std::string_view up = at("top").value_or(end.value_or(base));
  // A `top` without `bottom` or `end` also covers the bottom face. {side = "log_side", end =
  // "log_top"} gives "log_top" up and down and "log_side" on the four sides.
  const std::string_view down = at("bottom").value_or(end.value_or(at("top").value_or(base)));
  // `front` and `back` take precedence over `north` and `south` for those faces.
  const std::string_view north = at("front").value_or(at("north").value_or(side));
  const std::string_view south = at("back").value_or(at("south").value_or(side));
  return {down, up, north, south, at("west").value_or(side), at("east").value_or(side)};
}

// An unsigned decimal byte, an optional "+" in front.
std::optional<std::uint8_t> byte_argument(std::string_view text) {
  // A leading "+" is dropped, so "+4" and "4" read alike.
  if (text.starts_with('+')) text.remove_prefix(1);
  return numeric::parse_decimal<std::uint8_t>(text);
}

// The interaction a shape gets when the definition names none; shapes not listed get none.
InteractKind shape_interact(ShapeKind shape) {
  switch (shape) {
    case ShapeKind::fence_gate:
    case ShapeKind::door:
    case ShapeKind::trapdoor:
      return InteractKind::toggle_open;
    case ShapeKind::button:
      return InteractKind::button;
    case ShapeKind::lever:
      return InteractKind::lever;
    case ShapeKind::flower_pot:
      return InteractKind::flower_pot;
    case ShapeKind::cake:
      return InteractKind::cake;
    case ShapeKind::bed:
      return InteractKind::bed;
    case ShapeKind::sign:
      return InteractKind::sign;
    case ShapeKind::candle:
      return InteractKind::toggle_lit;
    case ShapeKind::repeater:
      return InteractKind::repeater;
    case ShapeKind::comparator:
      return InteractKind::comparator;
    case ShapeKind::daylight_sensor:
      return InteractKind::daylight_sensor;
    default:
      return InteractKind::none;
  }
}

// An interaction as written: a word, and after a ":" what some words take.
block::Interact interaction(Registry& registry, std::string_view id, std::string_view text) {
  // Without a colon, the whole text is the word and the argument is empty.
  const std::size_t colon = text.find(':');
  const std::string_view word = text.substr(0, colon);
  const std::string_view argument = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  block::Interact interact;
  const std::optional<InteractKind> kind = keyword(interact_words, word);
  // An unknown word leaves a default-built Interact after the warning.
  if (!kind) {
    warn(registry, "block {}: unknown interact {}", id, text);
    return interact;
  }
  interact.kind = *kind;
  // "sit:4" gives 4, and "sit" or an unreadable argument gives 8. A container takes 27 the same
  // way, and "container:54" gives 54. Arguments to other words, except sound, are ignored.
  if (*kind == InteractKind::sit) interact.arg = byte_argument(argument).value_or(8);
  if (*kind == InteractKind::container) interact.arg = byte_argument(argument).value_or(27);
  // The sound text is kept as written, even when it is empty.
  if (*kind == InteractKind::sound) interact.sound = argument;
  return interact;
}

// The value a keyword names; for any other text `fallback`, with a warning.
template <class T>
T named(Registry& registry, std::string_view id, std::string_view what, std::string_view text, Words<T> words,
        T fallback) {
  if (const std::optional<T> value = keyword(words, text)) return *value;
  warn(registry, "block {}: unknown {} {}", id, what, text);
  return fallback;
}

// The block's flags, light and opacity, once its shape and layer are known.
void set_flags(Block& block, const RawBlock& definition) {
  namespace flag = block::flag;
  // Must run after the layer is set: opacity depends on block.layer.
  const ShapeKind shape = block.shape.kind;
  const bool cube_like = shape == ShapeKind::cube || shape == ShapeKind::pillar;
  const bool solid = definition.solid.value_or(one_of(shape, solid_shapes));
  // Opaque by default only when the block is solid, a cube or pillar, and on the opaque layer. A
  // cube on the cutout layer, such as glass, is solid and a full cube, but not opaque, so its
  // opacity is 0.
  const bool opaque = definition.opaque.value_or(solid && cube_like && block.layer == block::Layer::opaque);
  const bool fluid = shape == ShapeKind::fluid;
  // Each entry pairs a condition with the bits it sets. Values a definition gives override the
  // shape-based defaults; the plain boolean fields can only add bits.
  const std::pair<bool, std::uint32_t> flags[] = {
      {solid, flag::solid},
      {opaque, flag::opaque | flag::opaque_too},
      {cube_like && solid, flag::full_cube},
      {definition.replaceable.value_or(fluid), flag::replaceable},
      {definition.needs_floor.value_or(one_of(shape, floor_shapes)), flag::needs_floor},
      {definition.climbable || shape == ShapeKind::ladder || shape == ShapeKind::vine, flag::climbable},
      {fluid, flag::fluid},
      {definition.cull_same || fluid, flag::cull_same},
      {definition.gravity, flag::gravity},
      {definition.flammable, flag::flammable},
      {definition.unmovable, flag::unmovable},
      {definition.sticky, flag::sticky},
      {definition.bouncy, flag::bouncy},
      {definition.slippery, flag::slippery},
      {definition.slow, flag::slow},
      {definition.leaves, flag::leaves},
  };
  // Bits are only added, never cleared, so flags already on the block stay set.
  for (const auto& [set, bits] : flags) {
    if (set) block.flags |= bits;
  }
  // The light level is clamped to 15; a missing value gives 0.
  block.light = std::min<std::uint8_t>(definition.light.value_or(0), 15);
  // Unless given, the opacity is 15 for opaque blocks, 1 for leaves and fluids, and 0 otherwise.
  block.opacity = definition.opacity.value_or(opaque ? 15 : (definition.leaves || fluid) ? 1 : 0);
}

// The layer a picture asks for: translucent with any partly clear pixel,
// cutout with any wholly clear one, else opaque.
block::Layer layer_of(const pixel::PxImage& picture) {
  // An alpha from 1 to 249 returns translucent at once. An alpha of 0, or from 250 to 254, only
  // marks the picture clear, which gives cutout when no translucent pixel follows.
  bool clear = false;
  for (const auto& frame : picture.frames) {
    for (const Color pixel : frame) {
      if (pixel.a >= 1 && pixel.a <= 249) return block::Layer::translucent;
      clear = clear || pixel.a != 255;
    }
  }
  return clear ? block::Layer::cutout : block::Layer::opaque;
}

}  // namespace

std::optional<Registry::BlockModel> Registry::block_model(std::string_view block, std::string_view model_name,
                                                          const RawBlock& definition, const def::TextTable& extra,
                                                          std::optional<std::string_view> colour) {
  // Accepts the name with or without its "model:" prefix; the length check keeps a bare "model:"
  // as the name.
  if (model_name.size() > 5 && model_name.starts_with("model:")) model_name.remove_prefix(6);
  const auto raw = loading.raw_models.find(model_name);
  if (raw == loading.raw_models.end()) {
    warn(*this, "block {}: unknown model {}", block, model_name);
    return std::nullopt;
  }

  // The definition's model textures, with every key of `extra` replacing one of the same name.
  def::TextTable table = definition.model_tex;
  for (const auto& [key, name] : extra) table.insert_or_assign(key, name);
  if (colour) {
    for (auto& [key, name] : table) {
      // The search resumes past the inserted colour, so a colour text is never searched again for
      // "{color}".
      for (std::size_t at = name.find("{color}"); at != std::string::npos;
           at = name.find("{color}", at + colour->size()))
        name.replace(at, 7, *colour);
    }
  }
  const auto lookup = [&](std::string_view reference) -> TextureId {
    // "dye:" asks for the colour variant of a texture. Without a colour, the prefix is dropped and
    // the plain texture is used.
    const bool dyed = reference.starts_with("dye:");
    if (dyed) reference.remove_prefix(4);
    return dyed && colour ? dyed_tex(reference, *colour, "block") : tex(reference, "block");
  };
  Result<model::Model> resolved = raw->second.resolve(table, lookup);
  if (!resolved) {
    warn(*this, "block {}: model {}: {}", block, model_name, resolved.error());
    return std::nullopt;
  }
  // Model indices are 16 bits.
  if (models.size() > 0xFFFF) {
    warn(*this, "block {}: model {}: out of model indices", block, model_name);
    return std::nullopt;
  }
  const auto index = static_cast<std::uint16_t>(models.size());
  models.push_back(std::move(*resolved));
  return BlockModel{index, raw->second.bounds()};
}

std::optional<BlockId> Registry::add_block(const RawBlock& definition, std::string_view id,
                                           std::optional<std::string_view> colour) {
  // A duplicate id is rejected before anything is registered for it.
  if (block_ids.contains(id)) {
    warn(*this, "duplicate block {}", id);
    return std::nullopt;
  }
  Block block;
  block.name = id;
  if (colour) block.colour = std::string(*colour);

  // Shape, and the models the block is drawn with.
  const std::string_view shape_text = definition.shape ? std::string_view(*definition.shape) : "cube";
  // A "model:" shape draws with a model whose index is stored in the shape; its boxes are kept on
  // the block.
  if (shape_text.size() >= 6 && shape_text.starts_with("model:")) {
    std::optional<BlockModel> model = block_model(id, shape_text, definition, {}, colour);
    if (!model) return std::nullopt;
    block.shape = {ShapeKind::model, model->index};
    block.model_boxes = std::move(model->boxes);
  } else if (const std::optional<ShapeKind> shape = block::parse_shape(shape_text)) {
    block.shape.kind = *shape;
  } else {
    warn(*this, "block {}: unknown shape {}", id, shape_text);
    return std::nullopt;
  }
  const ShapeKind shape = block.shape.kind;

  std::optional<BlockModel> alt;
  // When only alt_tex is given, the block's own shape name, without "model:", is looked up again
  // with those textures. A failed alternative only warns; the block is still added without one.
  if (definition.alt_model) {
    alt = block_model(id, *definition.alt_model, definition, definition.alt_tex, colour);
  } else if (!definition.alt_tex.empty()) {
    std::string_view base = shape_text;
    while (base.starts_with("model:")) base.remove_prefix(6);
    alt = block_model(id, base, definition, definition.alt_tex, colour);
  }
  if (alt) block.alt_model = alt->index;

  // A join needs all three models. Unlike the alternative model, any failure here drops the whole
  // block.
  if (!definition.join.empty()) {
    constexpr std::string_view sides[] = {"left", "right", "both"};
    if (!std::all_of(std::begin(sides), std::end(sides), [&](auto side) { return definition.join.contains(side); })) {
      warn(*this, "block {}: join needs left, right and both", id);
      return std::nullopt;
    }
    std::array<std::uint16_t, 3> join{};
    for (std::size_t i = 0; i < join.size(); ++i) {
      const std::optional<BlockModel> model =
          block_model(id, definition.join.find(sides[i])->second, definition, {}, colour);
      if (!model) return std::nullopt;
      join[i] = model->index;
    }
    block.join = join;
  }

  // Textures.
  const def::Table table = texture_table(definition, shape);
  // An empty face name becomes texture 0. Coloured variants take the dyed texture of every face.
  const auto texture = [&](std::string_view name) -> TextureId {
    if (name.empty()) return 0;
    return colour ? dyed_tex(name, *colour, "block") : tex(name, "block");
  };
  // A model with no texture table leaves its face textures unset.
  if (shape != ShapeKind::none && !(shape == ShapeKind::model && table.empty())) {
    const std::array<std::string_view, 6> names = face_names(table);
    for (std::size_t face = 0; face < names.size(); ++face) block.face_textures[face] = texture(names[face]);
  }
  // Stage textures come first, then extras, then the lit texture; code reading extra_textures by
  // position depends on this order.
  for (std::string_view key : {"stages", "extra"}) {
    for (std::string_view name : texts_at(table, key)) block.extra_textures.push_back(texture(name));
  }
  if (const auto lit = text_at(table, "lit")) block.extra_textures.push_back(texture(*lit));
  // Face 2 is north, following the order of face_names.
  const TextureId north = block.face_textures[2];
  // Particle texture: an explicit `particle`; else the first extra texture when north is empty;
  // else, for a model, the texture of the first face of the first element that has one; else
  // north.
  if (const auto particle = text_at(table, "particle")) {
    block.particle_texture = texture(*particle);
  } else if (!block.extra_textures.empty() && north == 0) {
    block.particle_texture = block.extra_textures.front();
  } else if (shape == ShapeKind::model) {
    for (const model::Element& element : models[block.shape.model].elements) {
      const auto face =
          std::find_if(element.faces.begin(), element.faces.end(), [](const auto& f) { return f.has_value(); });
      if (face != element.faces.end()) {
        block.particle_texture = (*face)->texture;
        break;
      }
    }
  } else {
    block.particle_texture = north;
  }
  if (definition.overlay && !definition.overlay->empty()) block.overlay_texture = texture(*definition.overlay);

  // Properties.
  block.props = block::shape_props(shape);
  if (definition.facing == "all") block.props.add(Prop::facing6);
  if (definition.facing == "horizontal") block.props.add(Prop::facing);
  for (const std::string& name : definition.props) {
    if (const std::optional<Prop> prop = block::parse_prop(name)) {
      block.props.add(*prop);
    } else {
      warn(*this, "block {}: unknown prop {}", id, name);
    }
  }

  if (definition.interact) {
    block.interact = interaction(*this, id, *definition.interact);
  } else {
    block.interact.kind = shape_interact(shape);
  }
  // The toggle kinds add their lit or open property here, before the states are counted, so those
  // states are included.
  if (block.interact.kind == InteractKind::toggle_lit) block.props.add(Prop::lit);
  if (block.interact.kind == InteractKind::toggle_open) block.props.add(Prop::open);
  // Only a warning; the alternative model stays on the block.
  if (block.alt_model && !block.has_prop(Prop::lit) && !block.has_prop(Prop::open)) {
    warn(*this, "block {}: alt_model needs interact toggle_lit/toggle_open or a lit prop", id);
  }

  // States.
  const std::uint64_t count = block::state_count(block.props);
  // When next_run refuses this many states, the block is dropped.
  if (!next_run(count)) {
    warn(*this, "block {}: out of block states", id);
    return std::nullopt;
  }
  block.state_count = static_cast<std::uint16_t>(count);
  // A default that is missing or cannot be read falls back to the shape's value; an unreadable one
  // also warns.
  block.default_offset = pack_state(block.props, [&](Prop prop) -> std::uint8_t {
    const auto given = definition.defaults.find(block::state_name(prop));
    if (given == definition.defaults.end()) return block::fallback_value(prop, shape);
    if (const std::optional<std::uint8_t> value = block::parse_value(prop, given->second)) return *value;
    warn(*this, "block {}: bad default {}={}", id, block::state_name(prop), given->second);
    return block::fallback_value(prop, shape);
  });

  // The layer must be set before set_flags. Without an explicit layer, listed shapes read it off
  // the north texture's picture; fluid and portal are translucent, and everything else is cutout.
  if (definition.layer) {
    block.layer = named(*this, id, "layer", *definition.layer, layer_words, block::Layer::opaque);
  } else if (one_of(shape, layer_by_picture_shapes)) {
    block.layer = layer_of(textures.pictures[north]);
  } else if (shape == ShapeKind::fluid || shape == ShapeKind::portal) {
    block.layer = block::Layer::translucent;
  } else {
    block.layer = block::Layer::cutout;
  }
  set_flags(block, definition);
  if (definition.tint) block.tint = named(*this, id, "tint", *definition.tint, tint_words, block::Tint::none);
  if (definition.tab) {
    block.tab = block::parse_tab(*definition.tab);
    // An unknown tab warns and falls back to building.
    if (block.tab == block::Tab::none) {
      warn(*this, "block {}: unknown tab {}", id, *definition.tab);
      block.tab = block::Tab::building;
    }
  } else {
    // Without a tab, colour variants go to the coloured tab.
    block.tab = colour ? block::Tab::coloured : block::Tab::building;
  }
  if (definition.sound) block.sound = named(*this, id, "sound", *definition.sound, sound_words, block::Sound::stone);

  // Without a name, the id, which for a variant already carries the colour, gives the display
  // name. With a name, a variant puts the colour's display name in front of it.
  if (!definition.name) {
    block.display_name = display_name_from_id(id);
  } else if (colour) {
    block.display_name = fmt::format("{} {}", display_name_from_id(*colour), *definition.name);
  } else {
    block.display_name = *definition.name;
  }
  block.tags = definition.tags;
  // Leaves always carry the "leaves" tag, besides any the definition lists.
  if (definition.leaves) block.tags.emplace_back("leaves");
  block.hardness = definition.hardness.value_or(1.0f);

  // Read before the block is moved into the registry.
  const bool hidden = block.tab == block::Tab::hidden;
  const BlockId added = push_block(*this, std::move(block));
  // An item is made unless the definition turns it off or the block is hidden.
  if (definition.item.value_or(true) && !hidden) add_block_item(added, definition.lore.value_or(""));
  return added;
}

void Registry::add_block_definition(const RawBlock& definition) {
  // A block without an id is skipped with a warning.
  if (definition.id.empty()) {
    warnings.emplace_back("block with empty id");
    return;
  }
  if (!definition.colors) {
    if (const std::optional<BlockId> added = add_block(definition, definition.id, std::nullopt))
      add_family(*added, definition);
    return;
  }
  // One block per dye, named "<dye>_<id>", so dye "red" and id "wool" give "red_wool". A variant
  // that fails is skipped without stopping the others.
  for (std::string_view dye : pixel::dye_names) {
    const std::string name = fmt::format("{}_{}", dye, definition.id);
    if (const std::optional<BlockId> added = add_block(definition, name, dye)) add_family(*added, definition);
  }
}

}  // namespace kv_core::registry

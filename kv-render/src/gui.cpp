/*
 * Turns a frame's 2D paint list into textured quads in a GuiBatch. draw_gui clears the batch, then
 * visits the scene paints and then the draw list's paints with one PaintDrawer, giving each paint
 * its own depth slot so that later paints lie nearer. PaintDrawer dispatches on the paint's kind
 * and writes quads through the batch. A Clip paint only sets batch.clip, which stays in force for
 * every later quad until another Clip changes it. GuiBatch::quad files consecutive quads under the
 * same scissor into runs and drops quads under an empty scissor.
 */
#include "kv_render/gui.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/entity/garments.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/items/slot.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/text.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv_render::gui {

namespace {

using dynamic::Corners;
using dynamic::DynamicVertex;
using dynamic::Style;
using dynamic::TextureKind;
using dynamic::UvRect;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;

// The interface is lit by full sky light and nothing else.
Style flat(TextureKind kind, kv_core::Color color, std::uint16_t layer = 0) { return {{kind, layer}, color, 15, 0, 0}; }

// Corners go top-left, top-right, bottom-right, bottom-left in screen space with y growing
// downward, all at depth z.
Corners corners_of(const Rect& rect, float z) {
  return {{{rect.x, rect.y, z}, {rect.x + rect.w, rect.y, z}, {rect.x + rect.w, rect.y + rect.h, z},
           {rect.x, rect.y + rect.h, z}}};
}

// round(value) with halves away from zero, held to 0..limit.
std::uint32_t snapped(float value, std::uint32_t limit) {
  // Clamping in double before the cast means the unsigned conversion only ever sees a value in
  // 0..limit; for example 1920.6 with limit 1920 rounds to 1921 and is held at 1920, and -3.2
  // becomes 0.
  return static_cast<std::uint32_t>(std::clamp<double>(std::round(value), 0, limit));
}

// A visitor over the Paint kinds. z_ is moved by at_depth before each visit, and glyphs_ and
// scratch_ are buffers reused from paint to paint.
class PaintDrawer {
 public:
  PaintDrawer(const GuiContext& context, GuiBatch& batch, float z, float step)
      : context_(context), batch_(batch), z_(z), step_(step) {}

  void operator()(const Paint::Fill& fill) { batch_.textured(corners_of(fill.rect, z_), {}, flat(TextureKind::plain, fill.color)); }

  void operator()(const Paint::Gradient& gradient) {
    // corners_of puts the bottom edge at indices 2 and 3, so those two vertices take the bottom
    // colour and the top two keep the style's top colour.
    auto quad = dynamic::textured_quad(corners_of(gradient.rect, z_), {}, flat(TextureKind::plain, gradient.top));
    quad[2].color = quad[3].color = gradient.bottom;
    batch_.quad(quad);
  }

  void operator()(const Paint::Image& image) {
    // A name missing from the sheet draws nothing.
    const auto sprite = context_.sheet.gui(image.name_text());
    if (!sprite) return;
    constexpr float side = textures::sheet::sheet_side;
    // Source rectangles are in sprite pixels and default to the whole sprite; UVs are sheet pixels
    // over the sheet side, e.g. a sprite at (32,64) with source {4,0,8,8} on a 256 sheet gives
    // (36/256, 64/256, 44/256, 72/256).
    Rect part{0, 0, static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    if (image.source) part = *image.source;
    const float left = sprite->x + part.x, top = sprite->y + part.y;
    batch_.textured(corners_of(image.rect, z_), {left / side, top / side, (left + part.w) / side, (top + part.h) / side},
                    flat(TextureKind::sheet, image.tint));
  }

  void operator()(const Paint::Texture& texture) {
    batch_.textured(corners_of(texture.rect, z_), {0, 0, 1, 1},
                    flat(TextureKind::block_layer, texture.tint, texture.texture));
  }

  // One of four routes: a woven-shaped block is drawn flat as a grid, a woven item model or a
  // block_variant model is drawn in three-quarter view in the slot, and anything else becomes a
  // flat, tinted texture layer. Out-of-range item ids draw nothing.
  void operator()(const Paint::Item& paint) {
    const kv_core::registry::Registry& registry = context_.mesher.registry();
    if (paint.item >= registry.items.size()) return;
    const kv_core::item::Item& item = registry.items[paint.item];
    const kv_core::item::ItemStack stack{paint.item, 1, paint.data};
    const kv_core::block::Block* block =
        item.kind.kind == kv_core::item::Kind::block ? &registry.blocks[item.kind.block] : nullptr;
    if (block && block->shape.kind == kv_core::block::ShapeKind::woven) {
      woven_icon(batch_, registry, *block, paint.data, paint.rect, z_);
      return;
    }
    if (const items::ModelRef model = context_.items.woven(context_.mesher, stack)) {
      item_in_slot(batch_, *model, paint.rect, z_, step_);
      return;
    }
    const std::uint16_t variant = items::variant_of(registry, item, stack);
    if (variant == items::block_variant) {
      // get falls back to the shared empty model rather than null, so the dereference has
      // something to point at.
      item_in_slot(batch_, *context_.items.get(context_.mesher, paint.item, variant), paint.rect, z_, step_);
      return;
    }
    // icon_tint yields white unless the item is a block shown by a block texture.
    const auto tint = items::icon_tint(registry, item, variant);
    batch_.textured(corners_of(paint.rect, z_), {0, 0, 1, 1},
                    flat(TextureKind::block_layer, kv_core::Color::rgba(tint[0], tint[1], tint[2]), variant));
  }

  // A creature, or the player, skinned, posed and fitted into its rectangle,
  // its own depth spanning most of the paint's slot.
  void operator()(const Paint::Figure& figure) {
    const kv_core::registry::Registry& registry = context_.mesher.registry();
    // With no creature given, the registry's "player" mob is used; a registry without one, or an
    // id past its mobs, draws nothing.
    const std::optional<std::uint16_t> mob = figure.creature ? figure.creature : registry.mob_id("player");
    if (!mob || *mob >= registry.mobs.size()) return;
    const FigureSkin found = figure_skin(registry, figure, *mob);
    if (!found.skin) return;
    // A custom skin can bring its own body model, which then replaces the registry's creature for
    // parts, pose and the hand.
    const kv_core::mobdef::Mob& model = found.model ? *found.model : registry.mobs[*mob];
    const std::span<const kv_core::mobdef::MobPart> parts = model.parts;
    if (parts.empty()) return;
    const items::ModelRef held = held_model(registry, figure);

    // The clock is wrapped in double before narrowing so the float animation time stays small and
    // keeps its precision.
    entity::pose::Pose pose =
        entity::pose::part_poses(model, {.time = static_cast<float>(std::fmod(context_.clock, 10000.0)),
                                         .holding = static_cast<std::uint8_t>(held != nullptr)});
    pose.root = glm::mat4(1);  // a figure stands where it is fitted

    // Fitted by the boxes at rest: feet at the bottom, the widest turn inside.
    float bottom = 0, top = -std::numeric_limits<float>::infinity();
    // bottom starts at 0, so the fit never places the origin above the feet; low and high track
    // the x-z footprint.
    glm::vec2 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (const kv_core::mobdef::MobPart& part : parts) {
      bottom = std::min(bottom, part.at[1]);
      top = std::max(top, part.at[1] + part.size[1]);
      low = glm::min(low, glm::vec2(part.at[0], part.at[2]));
      high = glm::max(high, glm::vec2(part.at[0] + part.size[0], part.at[2] + part.size[2]));
    }
    const float height = std::max(top - bottom, 1.0f);
    // The footprint's diagonal is used so that any yaw still fits the width, e.g. x from -4 to 4
    // and z from -2 to 2 give about 8.94; both sizes are floored at 1 to keep the division sane.
    const float across = std::max(glm::length(high - low), 1.0f);
    // The tighter of the two ratios wins, with a margin left: a 32x48 rect, height 32 and across
    // 8.94 give min(1.5, 3.58) times 0.92, about 1.38.
    const float scale = 0.92f * std::min(figure.rect.h / height, figure.rect.w / across);
    const glm::mat4 turn = glm::scale(glm::mat4(1), glm::vec3(scale)) * paint::rotation_x(figure.pitch) *
                           paint::rotation_y(figure.yaw);

    entity::WornSet worn{};
    // Only the player with a garment-compatible skin wears anything; figure.worn packs one 16-bit
    // item id per slot, slot 0 in the lowest bits.
    if (!figure.creature && found.garments_fit) {
      for (std::size_t slot = 0; slot < worn.size(); ++slot) {
        worn[slot] = static_cast<std::uint16_t>(figure.worn >> (16 * slot));
      }
    }
    const std::vector<std::uint8_t> hidden = entity::hidden_parts(registry, parts, worn);
    const Style style = flat(TextureKind::skins, kv_core::Color::rgba(255, 255, 255));
    // Body, garments and held item are all built in model space in scratch_ first, then pressed
    // into the slot together below.
    scratch_.clear();
    entity::living::draw_parts(scratch_, parts, *found.skin, pose, turn, style, hidden);
    entity::garments_in_gui({registry, context_.queue, context_.skins, scratch_},
                            {parts, pose, turn, head_lift(parts, *found.skin, hidden)}, worn, style);
    if (held) {
      // The held item is skipped when the model names no hand or its part index lies outside the
      // pose.
      if (const auto hand = entity::held_item_at(model, *held); hand && hand->part < pose.parts.size()) {
        held->emit_as(scratch_, {}, turn * pose.parts[hand->part] * hand->matrix, style);
      }
    }

    // Into the slot: model y up becomes screen y down, model z toward the
    // viewer becomes nearer depth.
    const float cx = figure.rect.x + figure.rect.w / 2, base = figure.rect.y + figure.rect.h / 2 + scale * height / 2;
    // Model z is divided by this extent, so z from -extent/2 to +extent/2 maps onto 0..1 of the
    // figure's depth range.
    const float extent = std::max(scale * std::max(height, across), 1.0f);
    // Stepping by four copies whole quads; a trailing partial quad would be ignored.
    for (std::size_t first = 0; first + 4 <= scratch_.vertices.size(); first += 4) {
      std::array<DynamicVertex, 4> quad;
      for (std::size_t k = 0; k < 4; ++k) {
        quad[k] = scratch_.vertices[first + k];
        const auto [x, y, z] = quad[k].pos;
        // Depth runs from z_ down to z_ - 0.9 step_, so even the nearest vertex (z = extent/2)
        // stays short of the next paint's slot at z_ - step_.
        quad[k].pos = {cx + x, base - y, z_ - step_ * 0.9f * std::clamp(z / extent + 0.5f, 0.0f, 1.0f)};
      }
      batch_.quad(quad);
    }
  }

  void operator()(const Paint::Text& text) {
    glyphs_.clear();
    // The seed changes twenty times per clock unit and is handed to the layout along with the
    // text.
    const auto seed = static_cast<std::uint32_t>(context_.clock * 20);
    text::lay_out_shadowed(context_.font, context_.sheet, {text.text, text.color, seed}, text.shadow, glyphs_);
    // Snapped to whole physical pixels.
    const auto g = static_cast<float>(context_.gui_scale);
    // With gui_scale 3 and position 10.5, 31.5 rounds to 32, giving 10.667, exactly on a physical
    // pixel.
    const float ox = std::round(text.position[0] * g) / g, oy = std::round(text.position[1] * g) / g;
    const float s = text.scale;
    for (const text::Glyph& glyph : glyphs_) {
      // Slant only moves the top corners, so a slanted glyph leans while its baseline stays in
      // place.
      const Corners corners{{{ox + s * (glyph.x + glyph.slant), oy + s * glyph.y, z_},
                             {ox + s * (glyph.x + glyph.w + glyph.slant), oy + s * glyph.y, z_},
                             {ox + s * (glyph.x + glyph.w), oy + s * (glyph.y + glyph.h), z_},
                             {ox + s * glyph.x, oy + s * (glyph.y + glyph.h), z_}}};
      batch_.textured(corners, {glyph.tex_left, glyph.tex_top, glyph.tex_right, glyph.tex_bottom},
                      flat(TextureKind::sheet, glyph.color));
    }
  }

  void operator()(const Paint::Clip& clip) {
    // No rectangle clears the scissor for all later quads.
    if (!clip.rect) {
      batch_.clip.reset();
      return;
    }
    const Rect& rect = *clip.rect;
    const auto g = static_cast<float>(context_.gui_scale);
    // Logical units times gui_scale give physical pixels, held inside the framebuffer.
    const std::uint32_t x0 = snapped(rect.x * g, context_.width), y0 = snapped(rect.y * g, context_.height);
    const std::uint32_t x1 = snapped((rect.x + rect.w) * g, context_.width);
    const std::uint32_t y1 = snapped((rect.y + rect.h) * g, context_.height);
    // An inverted or off-screen rectangle gives zero width or height, which makes GuiBatch::quad
    // drop every quad until the clip changes; e.g. x=-5, w=3 at scale 2 snaps both edges to 0.
    batch_.clip = Scissor{x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
  }

  void at_depth(float z) { z_ = z; }

 private:
  // A null skin draws nothing, a null model means the registry's creature, and garments_fit false
  // leaves the player unclothed.
  struct FigureSkin {
    entity::skins::SkinRef skin;
    entity::skins::MobRef model;  // none: the registry's creature
    bool garments_fit = true;
  };

  // The player's own picture (255) or body (254) when the store holds one
  // that packs, else a built-in skin; a creature's skin by its variant.
  FigureSkin figure_skin(const kv_core::registry::Registry& registry, const Paint::Figure& figure, std::uint16_t mob) {
    entity::skins::SkinStore& store = context_.skins;
    // Built-in skins carry no custom data and always accept garments.
    const auto built_in = [&](std::uint8_t variant) {
      return FigureSkin{store.get(context_.queue, registry, {mob, variant, std::nullopt, false}), nullptr, true};
    };
    if (figure.creature) return built_in(figure.variant);
    if (figure.skin == 255) {
      if (store.own_skin) {
        // custom yields the model first and the skin second; without a usable own skin, built-in
        // variant 255 is used.
        if (auto cut = store.custom(context_.queue, registry, *store.own_skin)) return {cut->second, cut->first, true};
      }
      return built_in(255);
    }
    if (figure.skin == 254) {
      if (store.own_body) {
        if (auto shaped = store.shaped(context_.queue, registry, *store.own_body)) {
          // Whether garments may be drawn follows the shaped body's matches_player.
          return {shaped->skin, shaped->model, shaped->matches_player};
        }
      }
      return built_in(0);
    }
    return built_in(figure.skin);
  }

  items::ModelRef held_model(const kv_core::registry::Registry& registry, const Paint::Figure& figure) {
    // Item id 0, an unset id or an id past the registry means an empty hand.
    if (!figure.held || *figure.held == 0 || *figure.held >= registry.items.size()) return nullptr;
    const kv_core::item::ItemStack stack{*figure.held, 1, {}};
    if (items::ModelRef woven = context_.items.woven(context_.mesher, stack)) return woven;
    return context_.items.get(context_.mesher, *figure.held,
                              items::variant_of(registry, registry.items[*figure.held], stack));
  }

  // How far above the head's top a shown part on the head reaches, plus a
  // little room: perching garments sit that much higher.
  static float head_lift(std::span<const kv_core::mobdef::MobPart> parts, const entity::skins::Skin& skin,
                         std::span<const std::uint8_t> hidden) {
    // Without a part named "head" nothing is lifted.
    const auto head = std::ranges::find(parts, std::string_view("head"), &kv_core::mobdef::MobPart::name);
    if (head == parts.end()) return 0;
    const std::size_t index = static_cast<std::size_t>(head - parts.begin());
    const float head_top = head->at[1] + head->size[1];
    float lift = 0;
    // Bounded by both lists, since a skin may have faces for fewer parts than the model.
    for (std::size_t j = 0; j < parts.size() && j < skin.faces.size(); ++j) {
      const bool faced = std::ranges::any_of(skin.faces[j], [](const auto& rect) { return rect.has_value(); });
      // Only direct children of the head count, and only those shown with at least one textured
      // face.
      if (parts[j].parent != index || (j < hidden.size() && hidden[j]) || !faced) continue;
      // A head top at 32 and a child reaching 33 give a lift of 1.5.
      lift = std::max(lift, parts[j].at[1] + parts[j].size[1] - head_top + 0.5f);
    }
    return lift;
  }

  // Both references must outlive the drawer; draw_gui keeps it on its own stack while they are
  // alive.
  const GuiContext& context_;
  GuiBatch& batch_;
  float z_;
  float step_;  // the height of a paint's depth slot
  std::vector<text::Glyph> glyphs_;
  dynamic::Batch scratch_;  // a figure's model before it is pressed into its slot
};

}  // namespace

// Runs are half-open ranges of quad indices: three quads with no clip followed by one under a
// scissor give {none,0,3} and {scissor,3,4}.
void GuiBatch::quad(const std::array<DynamicVertex, 4>& quad) {
  if (clip && (clip->width == 0 || clip->height == 0)) return;
  const auto q = static_cast<std::uint32_t>(vertices.size() / 4);
  vertices.insert(vertices.end(), quad.begin(), quad.end());
  if (!runs.empty() && runs.back().clip == clip)
    runs.back().end = q + 1;
  else
    runs.push_back({clip, q, q + 1});
}

void GuiBatch::textured(const Corners& corners, const UvRect& rect, const Style& style) {
  quad(dynamic::textured_quad(corners, rect, style));
}

void GuiBatch::clear() {
  vertices.clear();
  runs.clear();
  // Resetting the clip keeps the last frame's scissor from cutting the next frame's first paints.
  clip.reset();
}

void draw_gui(const GuiContext& context, std::span<const Paint> scene_paints, const kv_core::ui2d::DrawList& draw_list,
              GuiBatch& batch) {
  batch.clear();
  const std::size_t n = scene_paints.size() + draw_list.paints().size();
  // n + 2 slots keep every depth strictly inside 0..1: with n = 2 the step is 0.25 and the paints
  // sit at 0.75 and 0.5.
  PaintDrawer drawer(context, batch, 0, 1 / static_cast<float>(n + 2));
  std::size_t k = 0;
  const auto draw = [&](const Paint& paint) {
    drawer.at_depth(1 - static_cast<float>(k + 1) / static_cast<float>(n + 2));
    std::visit(drawer, paint.kind);
    ++k;
  };
  // Scene paints come first, so the draw list always lies nearer than the scene.
  for (const Paint& paint : scene_paints) draw(paint);
  for (const Paint& paint : draw_list.paints()) draw(paint);
}

}  // namespace kv_render::gui

#include "kv_render/gui.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/items/slot.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/text.hpp"
#include "kv_render/textures/sheet.hpp"

#include <algorithm>
#include <cmath>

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

Corners corners_of(const Rect& rect, float z) {
  return {{{rect.x, rect.y, z}, {rect.x + rect.w, rect.y, z}, {rect.x + rect.w, rect.y + rect.h, z},
           {rect.x, rect.y + rect.h, z}}};
}

// round(value) with halves away from zero, held to 0..limit.
std::uint32_t snapped(float value, std::uint32_t limit) {
  return static_cast<std::uint32_t>(std::clamp<double>(std::round(value), 0, limit));
}

class PaintDrawer {
 public:
  PaintDrawer(const GuiContext& context, GuiBatch& batch, float z, float step)
      : context_(context), batch_(batch), z_(z), step_(step) {}

  void operator()(const Paint::Fill& fill) { batch_.textured(corners_of(fill.rect, z_), {}, flat(TextureKind::plain, fill.color)); }

  void operator()(const Paint::Gradient& gradient) {
    auto quad = dynamic::textured_quad(corners_of(gradient.rect, z_), {}, flat(TextureKind::plain, gradient.top));
    quad[2].color = quad[3].color = gradient.bottom;
    batch_.quad(quad);
  }

  void operator()(const Paint::Image& image) {
    const auto sprite = context_.sheet.gui(image.name_text());
    if (!sprite) return;
    constexpr float side = textures::sheet::sheet_side;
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
      item_in_slot(batch_, *context_.items.get(context_.mesher, paint.item, variant), paint.rect, z_, step_);
      return;
    }
    const auto tint = items::icon_tint(registry, item, variant);
    batch_.textured(corners_of(paint.rect, z_), {0, 0, 1, 1},
                    flat(TextureKind::block_layer, kv_core::Color::rgba(tint[0], tint[1], tint[2]), variant));
  }

  // Figures are small 3-D models; until creature skins and poses are here
  // they only take their depth slot.
  void operator()(const Paint::Figure&) {}

  void operator()(const Paint::Text& text) {
    glyphs_.clear();
    const auto seed = static_cast<std::uint32_t>(context_.clock * 20);
    text::lay_out_shadowed(context_.font, context_.sheet, {text.text, text.color, seed}, text.shadow, glyphs_);
    // Snapped to whole physical pixels.
    const auto g = static_cast<float>(context_.gui_scale);
    const float ox = std::round(text.position[0] * g) / g, oy = std::round(text.position[1] * g) / g;
    const float s = text.scale;
    for (const text::Glyph& glyph : glyphs_) {
      const Corners corners{{{ox + s * (glyph.x + glyph.slant), oy + s * glyph.y, z_},
                             {ox + s * (glyph.x + glyph.w + glyph.slant), oy + s * glyph.y, z_},
                             {ox + s * (glyph.x + glyph.w), oy + s * (glyph.y + glyph.h), z_},
                             {ox + s * glyph.x, oy + s * (glyph.y + glyph.h), z_}}};
      batch_.textured(corners, {glyph.tex_left, glyph.tex_top, glyph.tex_right, glyph.tex_bottom},
                      flat(TextureKind::sheet, glyph.color));
    }
  }

  void operator()(const Paint::Clip& clip) {
    if (!clip.rect) {
      batch_.clip.reset();
      return;
    }
    const Rect& rect = *clip.rect;
    const auto g = static_cast<float>(context_.gui_scale);
    const std::uint32_t x0 = snapped(rect.x * g, context_.width), y0 = snapped(rect.y * g, context_.height);
    const std::uint32_t x1 = snapped((rect.x + rect.w) * g, context_.width);
    const std::uint32_t y1 = snapped((rect.y + rect.h) * g, context_.height);
    batch_.clip = Scissor{x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
  }

  void at_depth(float z) { z_ = z; }

 private:
  const GuiContext& context_;
  GuiBatch& batch_;
  float z_;
  float step_;  // the height of a paint's depth slot
  std::vector<text::Glyph> glyphs_;
};

}  // namespace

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
  clip.reset();
}

void draw_gui(const GuiContext& context, std::span<const Paint> scene_paints, const kv_core::ui2d::DrawList& draw_list,
              GuiBatch& batch) {
  batch.clear();
  const std::size_t n = scene_paints.size() + draw_list.paints.size();
  PaintDrawer drawer(context, batch, 0, 1 / static_cast<float>(n + 2));
  std::size_t k = 0;
  const auto draw = [&](const Paint& paint) {
    drawer.at_depth(1 - static_cast<float>(k + 1) / static_cast<float>(n + 2));
    std::visit(drawer, paint.kind);
    ++k;
  };
  for (const Paint& paint : scene_paints) draw(paint);
  for (const Paint& paint : draw_list.paints) draw(paint);
}

}  // namespace kv_render::gui

#pragma once

// The interface pass: the frame's 2-D paints become the quads of the
// interface batch, drawn last, over everything, with the "gui" pipeline.
// Every paint takes its own depth slot (later paints nearer), and a new draw
// starts only where the clip changes, so an unclipped screen is one draw.

#include "kv_core/ui2d.hpp"
#include "kv_render/dynamic.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_render::textures::sheet {
class SpriteSheet;
}
namespace kv_render::mesh {
class Mesher;
}
namespace kv_render::items {
class ItemModels;
}
namespace kv_render::entity::skins {
class SkinStore;
}
namespace kv_gpu {
class Queue;
}

namespace kv_render::gui {

// In physical pixels.
struct Scissor {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const Scissor&, const Scissor&) = default;
};

// Quads first..end (exclusive), drawn under one clip; none: the whole frame.
struct ClipRun {
  std::optional<Scissor> clip;
  std::uint32_t first = 0;
  std::uint32_t end = 0;

  friend bool operator==(const ClipRun&, const ClipRun&) = default;
};

// Vertices in GUI pixels, z the depth 0..1 with smaller nearer.
struct GuiBatch {
  std::vector<dynamic::DynamicVertex> vertices;
  std::vector<ClipRun> runs;
  std::optional<Scissor> clip;  // the current one

  // Appends the quad unless the current clip has no area; it joins the last
  // run when that has the same clip, else opens a new one.
  void quad(const std::array<dynamic::DynamicVertex, 4>& quad);
  // See dynamic::textured_quad.
  void textured(const dynamic::Corners& corners, const dynamic::UvRect& rect, const dynamic::Style& style);
  void clear();
};

// What the pass reads besides the paints.
struct GuiContext {
  const textures::sheet::SpriteSheet& sheet;
  const kv_core::font::Font& font;
  const mesh::Mesher& mesher;  // its registry names the items
  items::ItemModels& items;
  const kv_gpu::Queue& queue;  // figures pack their skins on first sight
  entity::skins::SkinStore& skins;
  double clock = 0;  // seconds; scrambled text changes twenty times a second
  std::uint32_t width = 1;  // the frame, in physical pixels
  std::uint32_t height = 1;
  std::uint32_t gui_scale = 1;  // physical pixels per GUI pixel, at least 1
};

// Empties the batch and fills it with the scene's paints, then the draw
// list's. Paints that name nothing drawable draw nothing but keep their slot.
void draw_gui(const GuiContext& context, std::span<const kv_core::ui2d::Paint> scene_paints,
              const kv_core::ui2d::DrawList& draw_list, GuiBatch& batch);

}  // namespace kv_render::gui

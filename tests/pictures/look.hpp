#pragma once

// What a person looking at a frame would call wrong, found in its draw list
// as the renderer draws it.

#include "kv_core/font.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/textures/sheet.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kv_pictures {

struct Frame {
  const kv_core::ui2d::DrawList& list;
  std::array<float, 2> size;  // the window in GUI pixels
  const kv_render::textures::sheet::SpriteSheet& sheet;
  const kv_core::font::Font& font;
  // Texts that a field or list scrolls within its clip: they may be wider.
  std::initializer_list<std::string_view> scrolled;
};

// One line for each fault:
// - a picture the sprite sheet lacks (the interface pass leaves it out), or
//   the plain fill the toolkit draws for a picture the registry lacks;
// - a paint that shows outside the window (its part inside its clip);
// - a text wider than its clip, or running out of the smallest picture it
//   starts on (a button, a field, a panel).
std::vector<std::string> faults(const Frame& frame);

}  // namespace kv_pictures

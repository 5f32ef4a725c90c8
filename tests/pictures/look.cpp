/*
 * Walks a frame's draw list once, in drawing order, collecting a line for each fault a person
 * would see. Two pieces of state carry across paints: the clip of the latest clip paint, and the
 * pictures drawn so far, with runs of touching tiles of one picture joined into one box. Every
 * paint is checked against the window through its visible part; texts are also checked against
 * their clip and against the last picture drawn under their start.
 */
#include "look.hpp"

#include "kv_core/lang.hpp"
#include "kv_ui/style.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <variant>

namespace kv_pictures {

namespace {

using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;

// Half a physical pixel at the largest scale, for sums of floats.
constexpr float slack = 0.125f;

// Nine rows a glyph: seven above the base line, two below.
constexpr float glyph_rows = 9;

std::string where(const Rect& r) { return fmt::format("({}, {}, {} x {})", r.x, r.y, r.w, r.h); }

bool holds(const Rect& outer, const Rect& inner) {
  // Edges within slack still count as inside: for an outer width of 100, an inner right edge of
  // 100.1 passes and 100.2 does not.
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

bool holds(const Rect& r, float x, float y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

std::optional<Rect> overlap(const Rect& a, const Rect& b) {
  const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const float right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  // Overlaps no wider or taller than slack count as none.
  if (right - left <= slack || bottom - top <= slack) return std::nullopt;
  return Rect{left, top, right - left, bottom - top};
}

Rect joined(const Rect& a, const Rect& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// One picture drawn whole or as the tiles of a nine-slice, which follow one
// another in the list.
struct Drawn {
  std::string_view name;
  Rect bounds;
};

class Looker {
 public:
  explicit Looker(const Frame& frame) : frame_(frame), window_{0, 0, frame.size[0], frame.size[1]} {}

  std::vector<std::string> run() {
    for (const Paint& paint : frame_.list.paints()) {
      if (const auto* clip = std::get_if<Paint::Clip>(&paint.kind)) {
        // A clip replaces the previous one rather than nesting in it, and nothing clears it, so it
        // holds for every later paint.
        clip_ = clip->rect;
        continue;
      }
      std::visit([&](const auto& kind) { look(kind); }, paint.kind);
    }
    return std::move(found_);
  }

 private:
  void look(const Paint::Clip&) {}
  void look(const Paint::Fill& fill) {
    if (fill.color == kv_ui::style::missing_picture)
      found_.push_back(fmt::format("the stand-in of a missing picture at {}", where(fill.rect)));
    inside_window("fill", fill.rect);
  }
  void look(const Paint::Gradient& gradient) { inside_window("gradient", gradient.rect); }
  void look(const Paint::Texture& texture) { inside_window("texture", texture.rect); }
  void look(const Paint::Item& item) { inside_window(fmt::format("item {}", item.item), item.rect); }
  void look(const Paint::Figure& figure) { inside_window("figure", figure.rect); }

  void look(const Paint::Image& image) {
    const std::string_view name = image.name_text();
    if (!frame_.sheet.gui(name)) found_.push_back(fmt::format("picture {} is not in the art", name));
    inside_window(fmt::format("picture {}", name), image.rect);
    // Nine-slice tiles follow one another and touch, so they grow one box; the same picture drawn
    // apart, or after another picture, starts a new entry.
    if (!pictures_.empty() && pictures_.back().name == name && touches(pictures_.back().bounds, image.rect))
      pictures_.back().bounds = joined(pictures_.back().bounds, image.rect);
    else
      pictures_.push_back({name, image.rect});
  }

  void look(const Paint::Text& text) {
    const float width = static_cast<float>(frame_.font.width(text.text)) * text.scale;
    const Rect box{text.position[0], text.position[1], width, glyph_rows * text.scale};
    inside_window(fmt::format("text \"{}\"", text.text), box);
    // A field draws its text marked to be shown as it is.
    std::string_view shown_text = text.text;
    if (shown_text.starts_with(kv_core::lang::mark)) shown_text.remove_prefix(kv_core::lang::mark.size());
    // A scrolled text is still checked against the window above, but it skips the clip and picture
    // checks.
    if (std::ranges::find(frame_.scrolled, shown_text) != frame_.scrolled.end()) return;
    if (clip_ && (box.x < clip_->x - slack || box.x + box.w > clip_->x + clip_->w + slack)) {
      found_.push_back(fmt::format("text \"{}\" {} is wider than its clip {}", text.text, where(box), where(*clip_)));
    }
    // The last picture drawn under the start of the text is its button, field, panel or tooltip.
    const auto under = std::ranges::find_if(pictures_.rbegin(), pictures_.rend(), [&](const Drawn& drawn) {
      // The probe, half a pixel in and three and a half rows down, lies inside the first glyph;
      // searching from the back finds the latest picture drawn there. Done at (12, 6) on a 32-wide
      // button probes (12.5, 9.5), and any width over 20.125 crosses the button's edge plus slack.
      return holds(drawn.bounds, box.x + 0.5f, box.y + 3.5f * text.scale);
    });
    if (under != pictures_.rend() && box.x + box.w > under->bounds.x + under->bounds.w + slack) {
      found_.push_back(fmt::format("text \"{}\" {} runs out of {} {}", text.text, where(box), under->name,
                                   where(under->bounds)));
    }
  }

  // Whether two rectangles overlap or share an edge.
  static bool touches(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w + slack && b.x <= a.x + a.w + slack && a.y <= b.y + b.h + slack &&
           b.y <= a.y + a.h + slack;
  }

  // What shows of the paint, its part inside the clip, must lie in the window.
  void inside_window(const std::string& what, const Rect& rect) {
    // Overlapping a rectangle with itself keeps it whole. Unclipped, a fill at x 90 that is 20
    // wide ends at 110 in a 100-wide window and is reported; clipped to the window, it shows only
    // up to 100 and passes.
    const std::optional<Rect> visible = clip_ ? overlap(rect, *clip_) : overlap(rect, rect);
    if (visible && !holds(window_, *visible))
      found_.push_back(fmt::format("{} {} shows outside the window {}", what, where(*visible), where(window_)));
  }

  const Frame& frame_;
  const Rect window_;
  std::optional<Rect> clip_;
  std::vector<Drawn> pictures_;
  std::vector<std::string> found_;
};

}  // namespace

std::vector<std::string> faults(const Frame& frame) { return Looker(frame).run(); }

}  // namespace kv_pictures

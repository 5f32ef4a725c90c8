/*
 * Brings animated block textures to the time `ticks`, rewriting a layer only when its frame or
 * interpolation step changed. The frame is ticks over frame_time, wrapped over the frame count;
 * with interpolation the whole ticks spent inside that frame give a blend weight toward the next
 * frame. Texture ids below page_size live in the first page, the rest in the second at id minus
 * page_size.
 */
#include "kv_core/numeric.hpp"
#include "kv_render/textures/blocks.hpp"
#include "page_writes.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::textures::blocks {

namespace {

using kv_core::Color;
using kv_core::numeric::saturate_cast;

// Each channel, alpha too, `weight` of the way from a to b.
std::vector<Color> blend(const std::vector<Color>& a, const std::vector<Color>& b, float weight) {
  // Adding 0.5 before truncating rounds to nearest.
  auto mix = [weight](std::uint8_t from, std::uint8_t to) {
    const float value = (static_cast<float>(to) - static_cast<float>(from)) * weight + static_cast<float>(from) + 0.5f;
    return static_cast<std::uint8_t>(std::min(value, 255.0f));
  };
  std::vector<Color> out(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = Color::rgba(mix(a[i].r, b[i].r), mix(a[i].g, b[i].g), mix(a[i].b, b[i].b), mix(a[i].a, b[i].a));
  return out;
}

}  // namespace

void animate(BlockPages& pages, const kv_gpu::Queue& queue, double ticks) {
  // Comparisons with NaN are false, so NaN and negatives both become 0.
  const double time = ticks >= 0 ? ticks : 0;  // NaN too
  for (Animation& animation : pages.animations) {
    if (animation.frames.empty()) continue;
    // In 64 bits: the step must come out as 1 at 12 ticks of 5, where 12 / 5
    // lies just under 2.4.
    const double frame_time = animation.frame_time;
    const double position = time / frame_time;
    const auto frame =
        static_cast<std::uint32_t>(saturate_cast<std::uint64_t>(std::floor(position)) % animation.frames.size());
    const std::uint32_t step =
        animation.interpolate ? saturate_cast<std::uint32_t>((position - std::trunc(position)) * frame_time) : 0;
    // fill starts each animation at frame 0, step 0, the picture load already uploaded, so that
    // state is never rewritten here.
    if (frame == animation.shown_frame && step == animation.shown_step) continue;
    animation.shown_frame = frame;
    animation.shown_step = step;

    const bool first_page = animation.texture < pages.page_size;
    const kv_gpu::Texture& page = first_page ? pages.first : pages.second;
    const std::uint32_t layer = first_page ? animation.texture : animation.texture - pages.page_size;
    const mips::MipChain& shown = animation.frames[frame];
    const mips::MipChain& next = animation.frames[(frame + 1) % animation.frames.size()];
    // Step 3 of a frame time of 5 gives 0.6 of the way toward the next frame.
    const float weight = static_cast<float>(step) / static_cast<float>(animation.frame_time);
    for (std::uint32_t level = 0; level < mips::mip_levels; ++level) {
      // Step 0 uploads the stored chain as is, without a blend.
      if (step == 0)
        detail::write_level(queue, page, level, layer, 1, shown[level]);
      else
        detail::write_level(queue, page, level, layer, 1, blend(shown[level], next[level], weight));
    }
  }
}

}  // namespace kv_render::textures::blocks

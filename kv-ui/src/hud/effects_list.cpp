#include "area.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/options.hpp"
#include "kv_core/survival.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/survival_rows.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::hud::survival {

namespace lang = kv_core::lang;
using kv_core::Color;
using kv_core::survival::effects::Active;
using kv_core::survival::effects::Effect;

namespace {

constexpr std::size_t lines_shown = 8;
constexpr std::uint8_t kinds = 12;

std::string_view numeral(std::uint8_t level) {
  static constexpr std::array<std::string_view, 6> numerals = {"", "", "II", "III", "IV", "V"};
  return numerals[std::min<std::size_t>(level, 5)];
}

// The effect's name, with its level numeral from level 2, as it is drawn:
// the name alone is translated by the drawer, a name with a numeral is put
// together here.
std::string_view shown_name(cx::Cx& cx, const Active& active) {
  const std::string_view level = numeral(active.level);
  if (level.empty()) return active.effect.name();
  return cx.own({lang::tr(active.effect.name()), " ", level});
}

void line(cx::Cx& cx, const Active& active, float right, float y) {
  const std::string time = kv_core::survival::effects::clock(active.remaining);
  const std::string_view name = shown_name(cx, active);
  float opacity = 1;
  if (active.remaining <= 199 && !cx.options.reduce_motion) {
    // A blink that quickens as the effect runs out.
    const double speed = static_cast<double>(200 - active.remaining) / 40 + 3;
    opacity = static_cast<float>(std::abs(std::sin(speed * clock_of(cx.view)))) * 0.45f + 0.55f;
  }
  const std::uint8_t alpha = faded_alpha(255, opacity);
  const float time_width = cx.text_width(time), name_width = cx.text_width(name);
  cx.out.text({time, {std::round(right - time_width), std::round(y)}, Color::rgb(0xa8a2ac, alpha), 1, true});
  const std::uint32_t colour = active.effect.harmful() ? 0xe87c70 : 0xffffff;
  cx.out.text({name, {std::round(right - time_width - 6 - name_width), std::round(y)}, Color::rgb(colour, alpha), 1,
               true});
}

}  // namespace

void effects_list(cx::Cx& cx) {
  const std::span<const Active> effects = survival_of(*cx.view.world).effects;
  if (effects.empty()) return;
  const Usable area = usable_area(cx.view);
  const float right = area.left + area.width - 4;
  float y = area.top + (cx.view.input_mode == input_mode::touch ? 76 : 36) +
            (survival_of(*cx.view.world).boss_bar ? 23 : 0);
  // Harmless ones first, then by kind, equal kinds in their order; unknown kinds are left out.
  std::size_t shown = 0;
  for (const bool harmful : {false, true}) {
    for (std::uint8_t kind = 0; kind < kinds; ++kind) {
      if (Effect{kind}.harmful() != harmful) continue;
      for (const Active& active : effects) {
        if (active.effect.id() != kind) continue;
        line(cx, active, right, y);
        y += 10;
        if (++shown == lines_shown) return;
      }
    }
  }
}

}  // namespace kv_ui::hud::survival

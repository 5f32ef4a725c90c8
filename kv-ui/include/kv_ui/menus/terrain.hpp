#pragma once

// The terrain editors of the create world form: "Customise World" (the dials
// of the chosen land), "Biomes" (the mix a Custom world may use) and "Choose a
// Biome" (the one biome of a Superflat or Single Biome world). Each holds the
// form's options cell and writes into it, so the form shows every change at
// once:
//
//   cx.push(std::make_unique<terrain::BiomeChooser>(options_));

#include "kv_core/dimension.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/options_cell.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv_ui::menus::terrain {

using kv_core::dimension::WorldOptions;

// One terrain dial: a slider over a field of the options.
struct Dial {
  std::string_view label;
  float (*get)(const WorldOptions&);
  void (*set)(WorldOptions&, float);
  std::array<bool, 3> lands;  // offered for continents, sky islands, caverns
  float min, max, step;
  bool percent;  // "Hills: 100%"; else the plain number, "Sea level: 64"
};

// Every dial, in the order they are listed.
extern const std::array<Dial, 13> dials;

// The positions in `dials` of the dials offered for `land`, in order.
std::vector<std::size_t> offered_dials(std::uint8_t land);

// The slider text of a dial at `value`.
std::string dial_text(const Dial& dial, float value);

// One biome the editors offer: its row in the biome table and the key of the
// item that stands for it.
struct BiomeRow {
  std::uint8_t biome;
  std::string_view icon;
};
inline constexpr std::size_t choosable_biomes = 18;

// The choosable biomes in their listed order, less any missing from the
// biome table.
std::vector<BiomeRow> biome_rows();

// A row of the biome mix: lit while chosen.
cx::Response mix_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, bool chosen, const BiomeRow& row);
// A row of the biome picker: lit while selected, hovered or focused.
cx::Response biome_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, bool selected, const BiomeRow& row);

// "Customise World": the dials offered for the options' land.
class Customise final : public screen::Screen {
 public:
  explicit Customise(OptionsCell options) : options_(std::move(options)) {}
  void run(cx::Cx& cx) override;

 private:
  widgets::scroll::Scroll scroll_;
  OptionsCell options_;
};

// "Choose a Biome": picking a row sets the one biome and closes the screen.
class BiomePicker final : public screen::Screen {
 public:
  explicit BiomePicker(OptionsCell options) : options_(std::move(options)) {}
  void run(cx::Cx& cx) override;

 private:
  widgets::scroll::Scroll scroll_;
  OptionsCell options_;
};

// "Biomes": toggles rows of the mix, stored in the options only on Done.
class BiomeChooser final : public screen::Screen {
 public:
  // Starts from the options' mix; an empty mix chooses every row.
  explicit BiomeChooser(OptionsCell options);
  void run(cx::Cx& cx) override;

  const std::array<bool, choosable_biomes>& chosen() const { return chosen_; }

 private:
  widgets::scroll::Scroll scroll_;
  OptionsCell options_;
  std::array<bool, choosable_biomes> chosen_{};
};

}  // namespace kv_ui::menus::terrain

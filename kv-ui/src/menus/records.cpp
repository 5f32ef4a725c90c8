/*
 * none() gives one shared, empty InstalledContent. figure_skin picks the skin code for the figure:
 * 0xFE when a model is set and there is no model note, else 0xFF when a skin is set, else the
 * outfit index.
 */
#include "kv_ui/menus/records.hpp"

#include "kv_core/options.hpp"

namespace kv_ui::menus {

const InstalledContent& InstalledContent::none() {
  static const InstalledContent nothing;
  return nothing;
}

std::uint8_t figure_skin(const kv_core::options::Options& options, const InstalledContent& content) {
  if (!options.model.empty() && !content.model_note) return 0xFE;
  if (!options.skin.empty()) return 0xFF;
  return options.outfit;
}

}  // namespace kv_ui::menus

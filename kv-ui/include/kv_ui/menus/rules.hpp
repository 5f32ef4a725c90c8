#pragma once

// "Game Rules": ten on/off rules and the time of day a new world starts at,
// written into the create world form's options. A rule is stored only while
// it differs from its default, so the options carry the fewest changes.

#include "kv_core/dimension.hpp"
#include "kv_ui/menus/options_cell.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <string_view>

namespace kv_ui::menus::rules {

using kv_core::dimension::WorldOptions;

// The options' override of the rule, else its default; off for a rule
// neither knows. A rule is on when its value is not 0.
bool rule_on(const WorldOptions& options, std::string_view rule);
// Stores the rule as on or off, or drops its override when that is the
// default (off for a rule the defaults do not know).
void set_rule(WorldOptions& options, std::string_view rule, bool on);

class Rules final : public screen::Screen {
 public:
  explicit Rules(OptionsCell options) : options_(std::move(options)) {}
  void run(cx::Cx& cx) override;

 private:
  widgets::scroll::Scroll scroll_;
  OptionsCell options_;
};

}  // namespace kv_ui::menus::rules

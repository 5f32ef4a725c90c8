#pragma once

// The options of the world the create world form is making: one record
// shared by the form and every editor it opens, so that each sees the others'
// changes on its next pass. UI thread only; no widget keeps a reference into
// it between calls.

#include "kv_core/dimension.hpp"

#include <memory>

namespace kv_ui::menus {

using OptionsCell = std::shared_ptr<kv_core::dimension::WorldOptions>;

}  // namespace kv_ui::menus

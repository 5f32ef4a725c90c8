#include "kv_ui/menus/records.hpp"

namespace kv_ui::menus {

const InstalledContent& InstalledContent::none() {
  static const InstalledContent nothing;
  return nothing;
}

}  // namespace kv_ui::menus

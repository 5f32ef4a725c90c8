#include "kv_ui/menus/records.hpp"

namespace kv_ui::menus {

const Content& Content::none() {
  static const Content nothing;
  return nothing;
}

}  // namespace kv_ui::menus

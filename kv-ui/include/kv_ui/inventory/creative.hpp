#pragma once

// The creative inventory's tabs.

#include <cstddef>
#include <string_view>

namespace kv_ui::inventory::creative {

// The name of the tab at `position`, 0 to 19 from the top left ("Building
// Blocks" to "Inventory"); a position above 19 counts as 19.
std::string_view tab_name(std::size_t position);

}  // namespace kv_ui::inventory::creative

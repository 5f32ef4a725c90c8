#pragma once

// The Maps tab of the create world form: "No map" and the built-in maps, the
// chosen map's note, and the Delve's one-life switch or a map's own texture
// pack.

#include "kv_core/dimension.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kv_ui::menus::maps {

// "No map", then the built-in maps in their listed order.
inline constexpr std::size_t map_rows = 7;

// The row of a map: 1 to 6 for a built-in map, 0 for no map or an unknown id.
std::size_t map_index(std::optional<std::string_view> map);

// One row of the list: a thumbnail, the title and the blurb.
cx::Response map_row(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, bool selected, std::size_t row);

// The whole tab over `body`; `compact` when the form packs its tabs and
// footer into one row.
void maps_tab(cx::Cx& cx, cx::Rect body, kv_core::dimension::WorldOptions& options, widgets::scroll::Scroll& scroll,
              bool compact);

}  // namespace kv_ui::menus::maps

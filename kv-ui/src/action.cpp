/*
 * Compares two UI actions by kind and payload; a shared world-options payload counts as equal when
 * both point to the same options or to equal ones.
 */
#include "kv_ui/action.hpp"

#include "kv_core/dimension.hpp"

namespace kv_ui {

bool operator==(const UiAction& a, const UiAction& b) {
  // Checked first, so the std::get below cannot throw.
  if (a.kind != b.kind || a.payload.index() != b.payload.index()) return false;
  return std::visit(
      [&]<class T>(const T& value) {
        const T& other = std::get<T>(b.payload);
        if constexpr (std::is_same_v<T, std::shared_ptr<const kv_core::dimension::WorldOptions>>)
          return value == other || (value && other && *value == *other);
        else
          return value == other;
      },
      a.payload);
}

}  // namespace kv_ui

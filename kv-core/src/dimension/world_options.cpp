/*
 * Builds a new world's options by changing three fields of a default-constructed WorldOptions.
 */
#include "kv_core/dimension.hpp"

namespace kv_core::dimension {

WorldOptions WorldOptions::fresh() {
  WorldOptions options;
  options.starter_cottage = false;
  options.mode = 1;
  options.difficulty = 2;
  return options;
}

}  // namespace kv_core::dimension

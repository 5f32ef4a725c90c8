/*
 * Reads the system clock as whole seconds since 1970 plus nanoseconds; floor keeps the nanoseconds
 * in 0..999999999 even before 1970.
 */
#include "kv_ui/wall_time.hpp"

#include <chrono>

namespace kv_ui {

WallTime system_wall_time() {
  using namespace std::chrono;
  const nanoseconds since_1970 = system_clock::now().time_since_epoch();
  const seconds whole = floor<seconds>(since_1970);
  return {whole.count(), static_cast<std::uint32_t>((since_1970 - whole).count())};
}

}  // namespace kv_ui

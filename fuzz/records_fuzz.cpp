// Reads the input as each of the launcher's records; what reads must write
// back and read again as the same record.

#include "kelvarn_launcher/records.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace model = kelvarn_launcher::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)model::read<model::Release>(text);
  (void)model::read<model::Welcome>(text);
  (void)model::read<model::Complaint>(text);
  if (const auto account = model::read<model::Account>(text)) {
    if (model::read<model::Account>(model::compact(*account)).value_or(model::Account{}) != *account) __builtin_trap();
  }
  if (const auto saved = model::read<model::Saved>(text)) {
    if (model::read<model::Saved>(model::compact(*saved)).value_or(model::Saved{}) != *saved) __builtin_trap();
  }
  if (const auto installed = model::read<model::Installed>(text)) {
    const auto written = model::pretty(*installed);
    if (written && model::read<model::Installed>(*written).value_or(model::Installed{}) != *installed) __builtin_trap();
  }
  return 0;
}

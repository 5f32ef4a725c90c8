/*
 * Reads the clipboard text with xclip under a UTF-8 locale. It gives nothing when the tool fails
 * to run, exits unsuccessfully or is stopped. Otherwise the output is made valid Unicode and
 * trailing line breaks are cut off.
 */
#include "kelvarn_launcher/system.hpp"

#include "kv_core/unicode.hpp"

#include <chrono>

namespace kelvarn_launcher::system {

std::optional<std::string> paste() {
  const kv_core::process::Command xclip{
      "/usr/bin/xclip", {"-selection", "clipboard", "-o"}, {}, {{"LANG", "en_US.UTF-8"}}};
  // A selection owner that never answers must not freeze the window.
  kv_core::process::RunOptions options;
  options.timeout = std::chrono::seconds(2);
  auto output = kv_core::process::run(xclip, options);
  // Output from a stopped run counts as no paste, so partial text is never returned.
  if (!output || !output->status.success() || output->stopped != kv_core::process::Stop::none) return std::nullopt;
  std::string text = kv_core::unicode::to_valid(output->out);
  while (text.ends_with('\n') || text.ends_with('\r')) text.pop_back();
  return text;
}

}  // namespace kelvarn_launcher::system

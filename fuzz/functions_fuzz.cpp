// Reads the input as each of a folder's three command files; no file gives
// more commands than its limit.

#include "scratch.hpp"

#include "kv_core/functions.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"load", "tick", "join"})
    kv_fuzz::put(std::string("functions/") + name + ".mcfunction", data, size);
  kv_core::functions::Functions functions;
  std::vector<std::string> warnings;
  functions.read(kv_fuzz::scratch(), warnings);
  if (functions.load.size() > 1000 || functions.tick.size() > 64 || functions.join.size() > 1000) __builtin_trap();
  if (warnings.size() > 3) __builtin_trap();
  return 0;
}

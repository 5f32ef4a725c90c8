#pragma once

// Small, stable hashes: the same value on every run and every machine, for
// ids and seeds made from texts and numbers (never for anything secret).

#include <cstdint>
#include <string_view>

namespace kv_core::hash {

// FNV-1a, 64 bits, over the text's bytes.
constexpr std::uint64_t fnv1a64(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return h;
}

// SplitMix64's first output from the state `x`: the state steps on by the
// golden gamma, then goes through the finaliser.
constexpr std::uint64_t splitmix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9e3779b97f4a7c15;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

}  // namespace kv_core::hash

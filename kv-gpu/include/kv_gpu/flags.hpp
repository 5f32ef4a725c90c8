#pragma once

// Bit sets over scoped enums: `TextureUsage::copy_src | TextureUsage::copy_dst`.
// An enum opts in by specialising `is_flags`.

#include <type_traits>

namespace kv_gpu {

template <class E>
struct is_flags : std::false_type {};

template <class E>
concept Flags = is_flags<E>::value;

template <Flags E>
constexpr E operator|(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <Flags E>
constexpr E operator&(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

// Whether every flag of `wanted` is in `set`.
template <Flags E>
constexpr bool contains(E set, E wanted) {
  return (set & wanted) == wanted;
}

}  // namespace kv_gpu

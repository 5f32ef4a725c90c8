/*
 * Compares pack versions, reads the version of an installed pack from its listing, and joins a
 * download address from a base and a file.
 */
#include "kv_content/packs.hpp"
#include "kv_content/store.hpp"

#include <charconv>
#include <cstdint>

namespace kv_content::store {
namespace {

// The dotted pieces of a version, each an unsigned 32-bit decimal number
// with an optional leading "+"; none when any piece is not one.
std::optional<std::vector<std::uint32_t>> numbers_of(std::string_view version) {
  std::vector<std::uint32_t> numbers;
  for (;;) {
    const std::size_t dot = version.find('.');
    std::string_view piece = version.substr(0, dot);
    if (piece.starts_with('+')) piece.remove_prefix(1);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // An empty piece fails, so "1..2", ".1" and "1." give no numbers. from_chars also rejects a
    // second sign or an overflow, and a trailing character such as the "a" in "2a" fails the end
    // check.
    if (piece.empty() || error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    numbers.push_back(number);
    if (dot == std::string_view::npos) return numbers;
    version.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<std::string> installed_version(const std::filesystem::path& game_dir, std::string_view id) {
  auto pack = packs::find(game_dir, std::string(id) + ".zip");
  if (!pack) return std::nullopt;
  return std::move(pack->version);
}

bool newer(std::string_view a, std::string_view b) {
  const auto numbers_a = numbers_of(a);
  const auto numbers_b = numbers_of(b);
  // The vectors compare number by number, and a shorter prefix is older: 1.10 is newer than 1.9,
  // and 1.2.0 is newer than 1.2.
  if (numbers_a && numbers_b) return *numbers_a > *numbers_b;
  // When either version is not all numbers, any difference at all counts as newer.
  return a != b;
}

std::string address(std::string_view base, std::string_view file) {
  if (file.starts_with("https://")) return std::string(file);
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base) + std::string(file);
}

}  // namespace kv_content::store

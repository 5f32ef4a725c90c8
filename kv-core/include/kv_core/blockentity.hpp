#pragma once

// The data a placed block keeps beside its state (a sign's text, a pot's
// plant, a woven design). Each kind joins the variant with the code that
// makes and reads it; an entity of no known kind is the empty alternative.

#include "kv_core/block.hpp"
#include "kv_core/item.hpp"
#include "kv_core/wear.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kv_core::blockentity {

// A woven block's design as stored: its cells and title are checked only when
// read back through weave::Design::of_entity.
struct Woven {
  std::vector<std::uint8_t> cells;
  std::string title;

  friend bool operator==(const Woven&, const Woven&) = default;
};

struct SignText {
  std::array<std::string, 4> lines;
  std::uint8_t dye = 0;  // 0..15; any other value is the plain ink

  friend bool operator==(const SignText&, const SignText&) = default;
};

struct FlowerPot {
  std::string content;  // the potted block's name; empty when the pot is empty

  friend bool operator==(const FlowerPot&, const FlowerPot&) = default;
};

// The part a piston is pushing or pulling, drawn between two cells.
struct MovingPart {
  block::StateId state = 0;
  std::uint8_t direction = 0;  // the face it moves towards
  std::uint8_t extending = 0;  // bit 0
  std::uint8_t progress = 0;   // ticks of the move done

  friend bool operator==(const MovingPart&, const MovingPart&) = default;
};

struct Picture {
  std::vector<std::uint8_t> pixels;  // width × height red, green, blue triples, row by row
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  friend bool operator==(const Picture&, const Picture&) = default;
};

struct ArmourStand {
  wear::Worn worn;

  friend bool operator==(const ArmourStand&, const ArmourStand&) = default;
};

using BlockEntity = std::variant<std::monostate, Woven, SignText, FlowerPot, MovingPart, Picture, ArmourStand>;

}  // namespace kv_core::blockentity

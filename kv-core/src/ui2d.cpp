#include "kv_core/ui2d.hpp"

#include <algorithm>
#include <cstring>

namespace kv_core::ui2d {

namespace {
constexpr std::size_t block_size = 4096;
}

void DrawList::push(Paint paint) {
  if (auto* text = std::get_if<Paint::Text>(&paint.kind)) text->text = keep(text->text);
  paints_.push_back(std::move(paint));
}

std::span<char> DrawList::text_room(std::size_t size) {
  // Blocks are walked in order and never moved, so texts of a frame keep
  // their place and the next frame finds the same blocks again.
  while (block_ < blocks_.size() && blocks_[block_].size - used_ < size) {
    ++block_;
    used_ = 0;
  }
  if (block_ == blocks_.size()) {
    const std::size_t bytes = std::max(block_size, size);
    blocks_.push_back({std::make_unique<char[]>(bytes), bytes});
    used_ = 0;
  }
  char* start = blocks_[block_].bytes.get() + used_;
  used_ += size;
  return {start, size};
}

std::string_view DrawList::keep(std::string_view text) {
  if (text.empty()) return {};
  const std::span<char> room = text_room(text.size());
  std::memcpy(room.data(), text.data(), text.size());
  return {room.data(), room.size()};
}

void DrawList::clear() {
  paints_.clear();
  block_ = 0;
  used_ = 0;
}

}  // namespace kv_core::ui2d

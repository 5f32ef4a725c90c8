#pragma once

// A list of plain values that keeps its first N in place and only moves to
// the heap when it grows past them, for small per-query results.

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace kv_core {

template <typename T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are copied between the inline and the heap storage");

 public:
  SmallVector() = default;
  SmallVector(std::initializer_list<T> values) {
    for (const T& value : values) push_back(value);
  }

  void push_back(const T& value) {
    if (spill_.empty() && size_ < N) {
      local_[size_++] = value;
      return;
    }
    if (spill_.empty()) spill_.assign(local_.begin(), local_.begin() + size_);
    spill_.push_back(value);
    ++size_;
  }
  void clear() {
    spill_.clear();
    size_ = 0;
  }

  T* data() { return spill_.empty() ? local_.data() : spill_.data(); }
  const T* data() const { return spill_.empty() ? local_.data() : spill_.data(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<T, N> local_{};
  std::vector<T> spill_;  // holds every value once there are more than N
  std::size_t size_ = 0;
};

}  // namespace kv_core

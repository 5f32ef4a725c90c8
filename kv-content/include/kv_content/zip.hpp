#pragma once

// A small reader of zip archives held wholly in memory: the central directory,
// and the data of one named entry at a time, stored or deflated. Archives come
// from outside, so every offset is checked and an entry's data is bounded.

#include "kv_core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kv_content::zip {

// The most bytes an entry's data may hold, stored or once inflated.
inline constexpr std::size_t max_entry_size = 0x1000000;

// Where an entry's data lies, as its central directory header tells.
struct Entry {
  std::uint16_t method = 0;  // 0 stored, 8 deflated; others cannot be read
  std::uint32_t compressed_size = 0;
  std::uint32_t local_header_offset = 0;
};

// Entry names in byte order, a name before the longer names it begins.
using Entries = std::map<std::string, Entry, std::less<>>;

class Zip {
 public:
  // Takes the whole archive. Only the central directory is read here; local
  // headers and data are checked when an entry is read. Fails with "not a
  // readable zip file".
  static kv_core::Result<Zip> open(std::string bytes);

  // The entry's data, or nothing for a missing entry, a damaged local header,
  // a method other than stored or deflated, a corrupt deflate stream or data
  // over max_entry_size. The name is matched byte for byte.
  std::optional<std::string> read(std::string_view name) const;

  // Every file entry (folder entries, whose names end in "/", are left out),
  // named as UTF-8 with U+FFFD for each invalid sequence. Of entries sharing
  // a name the later one wins.
  const Entries& entries() const { return entries_; }

 private:
  Zip(std::string bytes, Entries entries) : bytes_(std::move(bytes)), entries_(std::move(entries)) {}

  std::string bytes_;
  Entries entries_;
};

}  // namespace kv_content::zip

/*
 * Reads zip archives held in memory. open finds the end-of-central-directory record and walks the
 * central directory, mapping each file name to its method, compressed size and local header
 * offset; it keeps the bytes for later reads. read finds an entry's local header, skips its name
 * and extra field, and returns stored data as is or inflates deflated data. Both kinds of data are
 * capped at max_entry_size.
 */
#include "kv_content/zip.hpp"

#include "kv_core/unicode.hpp"

#include <zlib.h>

#include <algorithm>

namespace kv_content::zip {
namespace {

constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;

constexpr std::size_t end_record_size = 22;
constexpr std::size_t max_comment_size = 0xffff;
constexpr std::size_t central_header_size = 46;
constexpr std::size_t local_header_size = 30;

constexpr std::uint16_t method_stored = 0;
constexpr std::uint16_t method_deflated = 8;

// Little-endian fields; the caller has checked that they lie inside `bytes`.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return u16(bytes, at) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// True when `length` bytes starting at `at` lie inside `bytes`.
bool inside(std::string_view bytes, std::size_t at, std::size_t length) {
  // Written as a subtraction so that at + length cannot overflow; at equal to the size passes only
  // for length 0.
  return at <= bytes.size() && bytes.size() - at >= length;
}

// The end-of-central-directory record nearest the end, within the reach of
// the longest comment.
std::optional<std::size_t> find_end_record(std::string_view bytes) {
  const std::size_t size = bytes.size();
  // The search starts where a record with no comment would begin, then steps back one byte at a
  // time as far as a 65535-byte comment allows.
  const std::size_t first = size >= end_record_size ? size - end_record_size : 0;
  const std::size_t last = size >= end_record_size + max_comment_size ? size - end_record_size - max_comment_size : 0;
  for (std::size_t at = first;; --at) {
    if (inside(bytes, at, 4) && u32(bytes, at) == end_signature) return at;
    if (at == last) return std::nullopt;
  }
}

// A raw deflate stream (no zlib header), decoded only as far as `limit`
// bytes: output past it is never produced, so a zip bomb stops there.
std::optional<std::string> inflate_raw(std::string_view data, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};

  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  // One byte of room past the limit tells a stream that would exceed it.
  const std::size_t capacity = limit + 1;
  // The buffer starts at four times the input or 64 KiB, whichever is larger, but never past limit
  // + 1. For 10 KiB of input and a 1 MiB limit that gives 64 KiB.
  std::string out(std::min(capacity, std::max<std::size_t>(data.size() * 4, 64 * 1024)), '\0');
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Output past the limit means the entry is larger than allowed, whether or not the stream
    // would have ended.
    if (stream.total_out > limit) return std::nullopt;
    if (status == Z_STREAM_END) {
      out.resize(stream.total_out);
      return out;
    }
    if (status != Z_OK || stream.avail_out != 0) return std::nullopt;  // corrupt or cut short
    // Doubles the buffer up to limit + 1. Once the buffer is that big, filling it puts total_out
    // above the limit, so the check above stops the loop.
    out.resize(std::min(capacity, out.size() * 2));
  }
}

}  // namespace

kv_core::Result<Zip> Zip::open(std::string bytes) {
  const std::string_view view = bytes;
  const auto end = find_end_record(view);
  // 20 bytes reach both the entry count at offset 10 and the directory's offset at 16.
  if (!end || !inside(view, *end, 20)) return kv_core::fail("not a readable zip file");

  const std::uint16_t count = u16(view, *end + 10);
  std::size_t at = u32(view, *end + 16);
  Entries entries;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!inside(view, at, central_header_size) || u32(view, at) != central_signature)
      return kv_core::fail("not a readable zip file");
    const std::size_t name_length = u16(view, at + 28);
    if (!inside(view, at + central_header_size, name_length)) return kv_core::fail("not a readable zip file");

    std::string name = kv_core::unicode::to_valid(view.substr(at + central_header_size, name_length));
    // Names ending in a slash are folders and are left out; a later duplicate name replaces an
    // earlier one.
    if (!name.ends_with('/'))
      entries.insert_or_assign(std::move(name), Entry{u16(view, at + 10), u32(view, at + 20), u32(view, at + 42)});
    // The next header follows this one's name, extra field and comment, whose lengths sit at
    // offsets 28, 30 and 32.
    at += central_header_size + name_length + u16(view, at + 30) + u16(view, at + 32);
  }
  return Zip(std::move(bytes), std::move(entries));
}

std::optional<std::string> Zip::read(std::string_view name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  const Entry& entry = found->second;

  const std::string_view view = bytes_;
  const std::size_t header = entry.local_header_offset;
  if (!inside(view, header, local_header_size) || u32(view, header) != local_signature) return std::nullopt;
  // The local header's own name and extra lengths decide where the data starts, and they may
  // differ from the central directory's.
  const std::size_t start = header + local_header_size + u16(view, header + 26) + u16(view, header + 28);
  if (!inside(view, start, entry.compressed_size)) return std::nullopt;
  const std::string_view data = view.substr(start, entry.compressed_size);

  switch (entry.method) {
    case method_stored:
      // Stored data over the cap is refused rather than cut.
      if (data.size() > max_entry_size) return std::nullopt;
      return std::string(data);
    case method_deflated:
      return inflate_raw(data, max_entry_size);
    default:
      return std::nullopt;
  }
}

}  // namespace kv_content::zip

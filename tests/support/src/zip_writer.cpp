/*
 * Builds a ZIP archive in memory for tests, writing every multi-byte field little-endian through
 * put16 and put32. For each entry it appends a local header, the stored or raw-deflated bytes and
 * an optional data descriptor. Meanwhile it accumulates the matching central directory record in a
 * separate string. That string is appended after all entries, then the end record with the
 * optional comment. An entry can override its CRC and carry different local and central extra
 * fields.
 */
#include "kv_test/zip_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace kv_test {
namespace {

constexpr std::uint16_t version_needed = 20;
// Bit 3 of the general purpose flags says the CRC and sizes follow the data in a descriptor.
constexpr std::uint16_t has_data_descriptor = 1 << 3;
// A DOS date packs the day in bits 0-4, the month in bits 5-8 and years since 1980 above, so 0x21
// is day 1, month 1, offset 0.
constexpr std::uint16_t dos_date_1980_01_01 = 0x21;

// Low byte first: 0x1234 becomes 0x34 then 0x12.
void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8 & 0xff));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

std::string deflate_raw(std::string_view data) {
  z_stream stream{};
  // Negative window bits make zlib emit raw deflate with no zlib header or trailer, as ZIP method
  // 8 expects.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    ADD_FAILURE() << "deflateInit2 failed";
    return {};
  }
  // deflateBound sizes the buffer so one Z_FINISH call can hold the whole output.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) ADD_FAILURE() << "deflate did not finish";
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The fields that the local and the central header share, from "version
// needed" to the extra length.
void put_common(std::string& out, const ZipEntry& entry, std::uint32_t crc, std::size_t packed_size, bool sizes,
                std::string_view extra) {
  put16(out, version_needed);
  put16(out, entry.data_descriptor ? has_data_descriptor : 0);
  put16(out, entry.method);
  put16(out, 0);  // time
  put16(out, dos_date_1980_01_01);
  // Local headers of descriptor entries carry zero CRC and sizes; the real values follow the data.
  put32(out, sizes ? crc : 0);
  put32(out, sizes ? static_cast<std::uint32_t>(packed_size) : 0);
  put32(out, sizes ? static_cast<std::uint32_t>(entry.data.size()) : 0);
  put16(out, static_cast<std::uint32_t>(entry.name.size()));
  put16(out, static_cast<std::uint32_t>(extra.size()));
}

}  // namespace

std::string zip_archive(const std::vector<ZipEntry>& entries, std::string_view comment) {
  std::string archive;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    // Only method 8 is compressed; any other method number stores the bytes unchanged.
    const std::string packed = entry.method == 8 ? deflate_raw(entry.data) : entry.data;
    const std::uint32_t crc = entry.crc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                         static_cast<uInt>(entry.data.size()))));
    // Taken before the local header is written, since the central record must point at its
    // signature.
    const auto offset = static_cast<std::uint32_t>(archive.size());

    put32(archive, 0x04034b50);
    put_common(archive, entry, crc, packed.size(), !entry.data_descriptor, entry.local_extra);
    archive += entry.name;
    archive += entry.local_extra;
    archive += packed;
    if (entry.data_descriptor) {
      put32(archive, 0x08074b50);
      put32(archive, crc);
      put32(archive, static_cast<std::uint32_t>(packed.size()));
      put32(archive, static_cast<std::uint32_t>(entry.data.size()));
    }

    put32(directory, 0x02014b50);
    put16(directory, version_needed);  // made by
    // The central record always carries the real CRC and sizes.
    put_common(directory, entry, crc, packed.size(), true, entry.central_extra);
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.name;
    directory += entry.central_extra;
  }

  // The directory starts right after the last entry's data or descriptor.
  const auto directory_offset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);  // this disk
  put16(archive, 0);  // disk of the central directory
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_offset);
  put16(archive, static_cast<std::uint32_t>(comment.size()));
  archive += comment;
  return archive;
}

}  // namespace kv_test

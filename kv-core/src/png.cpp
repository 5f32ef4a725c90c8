/*
 * Encodes 8-bit RGBA pixels as PNG bytes in memory with libpng, and can write them to a file.
 * libpng reaches one Writer through the pointers registered with it. append gathers the output,
 * and on_error stores the message and jumps back into encode, which frees libpng's state and
 * returns that message as the failure.
 */
#include "kv_core/png.hpp"

#include "kv_core/file.hpp"

#include <png.h>

#include <vector>

namespace kv_core::png {
namespace {

struct Writer {
  std::string bytes;
  std::string error;
};

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<Writer*>(png_get_io_ptr(png));
  writer->bytes.append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered in Writer, so a flush has nothing to do.
void flush(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  static_cast<Writer*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors end the encoding.
void on_warning(png_structp, png_const_charp) {}

}  // namespace

Result<std::string> encode(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  // Rows are packed without padding: a 2 by 3 picture needs 2*3*4 = 24 bytes.
  if (rgba.size() != std::size_t{width} * height * 4) return fail("the picture's size does not match its pixels");

  Writer writer;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_error, on_warning);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(height);
  // libpng reports errors by longjmp; nothing with a destructor lives between here and the calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail(writer.error);
  }
  png_set_write_fn(png, &writer, append, flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  for (std::uint32_t y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(rgba.data() + std::size_t{y} * width * 4);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::move(writer.bytes);
}

Status write(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
             std::span<const std::uint8_t> rgba) {
  auto encoded = encode(width, height, rgba);
  if (!encoded) return fail(std::move(encoded).error());
  return file::write(path, *encoded);
}

}  // namespace kv_core::png

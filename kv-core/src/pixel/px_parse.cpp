#include "kv_core/numeric.hpp"
#include "kv_core/pixel/px.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace kv_core::pixel {
namespace {

// Pictures are outside content: their size is bounded before anything is
// allocated for them.
constexpr std::uint32_t max_side = 512;

// The words of a line, split at runs of whitespace.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}

  // The next word, or an empty text when there is none.
  std::string_view next() {
    rest_ = unicode::trim(rest_);
    std::size_t end = 0;
    while (end < rest_.size()) {
      std::size_t after = end;
      if (unicode::is_whitespace(unicode::next(rest_, after))) break;
      end = after;
    }
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  std::string_view rest_;
};

// The character when the word is exactly one.
std::optional<char32_t> single_character(std::string_view word) {
  std::size_t pos = 0;
  const char32_t c = unicode::next(word, pos);
  return pos == word.size() ? std::optional(c) : std::nullopt;
}

// Reads the lines of the head into the source.
class Head {
 public:
  explicit Head(PxSource& source) : source_(source) {}

  // One line, trimmed, neither empty nor a comment.
  Status read(std::string_view line, std::size_t number);

 private:
  PxSource& source_;
  // Where each key is in source_.keys, so a later line replaces it in place.
  std::unordered_map<char32_t, std::size_t> key_slots_;
};

Status Head::read(std::string_view line, std::size_t number) {
  Words words(line);
  const std::string_view directive = words.next();
  if (directive == "size") {
    const auto width = numeric::parse_decimal<std::uint32_t>(words.next());
    const auto height = numeric::parse_decimal<std::uint32_t>(words.next());
    if (!width || !height) return fail(fmt::format("line {}: size", number));
    if (*width == 0 || *height == 0 || *width > max_side || *height > max_side)
      return fail(fmt::format("line {}: size out of range", number));
    source_.width = *width;
    source_.height = *height;
  } else if (directive == "frametime") {
    const auto frame_time = numeric::parse_decimal<std::uint16_t>(words.next());
    if (!frame_time) return fail(fmt::format("line {}: frametime", number));
    source_.frame_time = *frame_time;
  } else if (directive == "interpolate") {
    source_.interpolate = true;
  } else if (directive == "base") {
    const std::string_view name = words.next();
    source_.base = name.empty() ? std::nullopt : std::optional<std::string>(name);
  } else if (const std::optional<char32_t> key = single_character(directive)) {
    if (*key == U'.') return fail(fmt::format("line {}: '.' cannot be a colour key", number));
    const std::string_view color = words.next();
    if (color.empty()) return fail(fmt::format("line {}: key '{}' has no colour", number, directive));
    const auto [slot, added] = key_slots_.try_emplace(*key, source_.keys.size());
    if (added)
      source_.keys.emplace_back(*key, color);
    else
      source_.keys[slot->second].second = color;
  } else {
    return fail(fmt::format("line {}: unknown directive '{}'", number, directive));
  }
  return {};
}

}  // namespace

Result<PxSource> PxSource::parse(std::string_view text) {
  PxSource source;
  Head head(source);
  bool in_head = true;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    // Trimming the end also drops the carriage return of a CR LF line end.
    const std::string_view line = unicode::trim_end(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;

    const std::string_view trimmed = unicode::trim(line);
    if (trimmed == "---") {
      source.frames.emplace_back();
      in_head = false;
    } else if (!in_head) {
      if (!line.empty()) source.frames.back().emplace_back(line);
    } else if (!trimmed.empty() && !trimmed.starts_with('#')) {
      if (Status read = head.read(trimmed, number); !read) return fail(std::move(read).error());
    }
  }
  return source;
}

}  // namespace kv_core::pixel

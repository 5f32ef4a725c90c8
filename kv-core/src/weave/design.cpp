/*
 * Builds weave designs from raw cell arrays, from a text form and from block entities, and gives a
 * default Design whenever the input is rejected. `make` is the single gate: it checks the length
 * and cell values, refuses a grid with no woven cell and cleans the title. `from_data` and
 * `of_entity` both end in `make`. The text form is the prefix, then one hex digit or '.' per cell,
 * then optionally ';' and a title.
 */
#include "kv_core/weave.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>

namespace kv_core::weave {
namespace {

constexpr std::string_view data_prefix = "weave:";
// The prefix and one character a cell; a title follows after one more ";".
constexpr std::size_t cells_end = data_prefix.size() + std::tuple_size_v<Cells>;

// C0 and C1 control characters plus DEL.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Leading white space counts towards the 32 characters before it is trimmed.
std::string clean_title(std::string_view title) {
  std::string kept;
  std::size_t count = 0;
  for (char32_t c : unicode::chars(title)) {
    if (is_control(c)) continue;
    // Controls are skipped before counting, so they never use up the limit. The post-increment
    // lets exactly max_title_chars characters through before the break.
    if (count++ == max_title_chars) break;
    unicode::append(kept, c);
  }
  return std::string(unicode::trim(kept));
}

std::optional<std::uint8_t> cell_of(char c) {
  // '.' is the empty cell, and hex digits in either case give 0..15.
  if (c == '.') return empty_cell;
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<Design> Design::make(std::span<const std::uint8_t> cells, std::string_view title) {
  // Three rejections in order: wrong length, any value above empty_cell, and a grid with no woven
  // cell.
  if (cells.size() != std::tuple_size_v<Cells>) return std::nullopt;
  if (std::ranges::any_of(cells, [](std::uint8_t cell) { return cell > empty_cell; })) return std::nullopt;
  if (std::ranges::all_of(cells, [](std::uint8_t cell) { return cell == empty_cell; })) return std::nullopt;
  Design design;
  std::ranges::copy(cells, design.cells.begin());
  design.title = clean_title(title);
  return design;
}

std::optional<Design> Design::from_data(std::string_view data) {
  if (!data.starts_with(data_prefix)) return std::nullopt;
  std::string_view title;
  // Longer data must have ';' right after the cells. Data of exactly cells_end bytes has no title,
  // and anything shorter fails.
  if (data.size() > cells_end) {
    if (data[cells_end] != ';') return std::nullopt;
    title = data.substr(cells_end + 1);
  } else if (data.size() != cells_end) {
    return std::nullopt;
  }
  Cells cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::optional<std::uint8_t> cell = cell_of(data[data_prefix.size() + i]);
    if (!cell) return std::nullopt;
    cells[i] = *cell;
  }
  return make(cells, title);
}

// Absent data and rejected data both give fallback().
Design Design::of_item(std::optional<std::string_view> data) {
  if (!data) return fallback();
  return from_data(*data).value_or(fallback());
}

// A null entity, or an entity that is not a Woven variant, gives fallback(), as does a Woven whose
// cells `make` refuses.
Design Design::of_entity(const blockentity::BlockEntity* entity) {
  const auto* woven = entity ? std::get_if<blockentity::Woven>(entity) : nullptr;
  if (!woven) return fallback();
  return make(woven->cells, woven->title).value_or(fallback());
}

Design Design::fallback() { return Design{}; }

// The cells are copied into a vector so that of_entity can read them back through `make`.
blockentity::BlockEntity Design::entity() const {
  return blockentity::Woven{std::vector<std::uint8_t>(cells.begin(), cells.end()), title};
}

}  // namespace kv_core::weave

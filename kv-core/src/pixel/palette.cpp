/*
 * Parses a TOML palette whose "ramps" and "dyes" tables map names to lists of hex colour strings,
 * and resolves colour words against it. parse first checks the shape of both tables with
 * ramp_texts, then converts the texts with add_ramps and parse_hex, so a wrong value type is
 * reported before a bad colour. RampTexts holds views into the parsed TOML document, so they must
 * be used while that document lives, as parse does. color accepts "#hex" or "name.index" with an
 * optional "/alpha", searching ramps before dyes.
 */
#include "kv_core/pixel/palette.hpp"

#include "kv_core/numeric.hpp"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <string>
#include <utility>

namespace kv_core::pixel {
namespace {

// How a value of the wrong kind is named in an error.
std::string describe(const toml::node& node) {
  // Anything not listed, including TOML date and time values, is named datetime.
  switch (node.type()) {
    case toml::node_type::string:
      return fmt::format("string {:?}", node.as_string()->get());
    case toml::node_type::integer:
      return fmt::format("integer `{}`", node.as_integer()->get());
    case toml::node_type::floating_point:
      return fmt::format("floating point `{}`", node.as_floating_point()->get());
    case toml::node_type::boolean:
      return fmt::format("boolean `{}`", node.as_boolean()->get());
    case toml::node_type::array:
      return "sequence";
    case toml::node_type::table:
      return "map";
    default:
      return "datetime";
  }
}

std::string invalid_type(const toml::node& node, std::string_view expected, std::string_view key) {
  // The position is where the offending node begins in the source.
  const toml::source_position& at = node.source().begin;
  return fmt::format("invalid type: {}, expected {} for key `{}` at line {} column {}", describe(node), expected, key,
                     at.line, at.column);
}

struct RampTexts {
  std::string_view name;
  std::vector<std::string_view> shades;
};

// The ramps under `key` as written, in key order, checked for their shape
// only; the texts stay in the document.
Result<std::vector<RampTexts>> ramp_texts(const toml::table& document, std::string_view key) {
  std::vector<RampTexts> ramps;
  const toml::node* node = document.get(key);
  // A missing key yields no ramps, not an error.
  if (!node) return ramps;
  const toml::table* table = node->as_table();
  if (!table) return fail(invalid_type(*node, "a map", key));
  for (const auto& [name, value] : *table) {
    const std::string path = fmt::format("{}.{}", key, name.str());
    const toml::array* shades = value.as_array();
    if (!shades) return fail(invalid_type(value, "a sequence", path));
    // The name view points into the document's key.
    RampTexts& ramp = ramps.emplace_back(RampTexts{name.str(), {}});
    ramp.shades.reserve(shades->size());
    for (const toml::node& shade : *shades) {
      const auto* text = shade.as_string();
      if (!text) return fail(invalid_type(shade, "a string", path));
      ramp.shades.push_back(text->get());
    }
  }
  return ramps;
}

Status add_ramps(const std::vector<RampTexts>& texts, StringMap<Ramp>& ramps) {
  for (const RampTexts& text : texts) {
    Ramp ramp;
    ramp.reserve(text.shades.size());
    for (std::string_view shade : text.shades) {
      Result<Color> color = parse_hex(shade);
      if (!color) return fail(std::move(color).error());
      ramp.push_back(*color);
    }
    ramps.emplace(text.name, std::move(ramp));
  }
  return {};
}

const Ramp* find(const StringMap<Ramp>& ramps, std::string_view name) {
  const auto found = ramps.find(name);
  return found == ramps.end() ? nullptr : &found->second;
}

}  // namespace

Result<Color> parse_hex(std::string_view text) {
  // Words starting with '#' from Palette::color also land here. from_hex decides the rest of the
  // format.
  if (!text.starts_with('#')) return fail(fmt::format("colour must start with #: {}", text));
  if (const std::optional<Color> color = Color::from_hex(text)) return *color;
  return fail(fmt::format("bad colour {}", text));
}

Result<Palette> Palette::parse(std::string_view text) {
  const toml::parse_result document = toml::parse(text);
  if (!document) {
    const toml::parse_error& error = document.error();
    return fail(fmt::format("{} at line {} column {}", error.description(), error.source().begin.line,
                            error.source().begin.column));
  }
  // The whole document is checked for its shape before any colour is read.
  Result<std::vector<RampTexts>> ramps = ramp_texts(document.table(), "ramps");
  if (!ramps) return fail(std::move(ramps).error());
  Result<std::vector<RampTexts>> dyes = ramp_texts(document.table(), "dyes");
  if (!dyes) return fail(std::move(dyes).error());

  Palette palette;
  // Any bad colour fails the whole parse, and the partly filled palette is dropped.
  if (Status added = add_ramps(*ramps, palette.ramps); !added) return fail(std::move(added).error());
  if (Status added = add_ramps(*dyes, palette.dyes); !added) return fail(std::move(added).error());
  return palette;
}

Result<Color> Palette::color(std::string_view word) const {
  if (word.starts_with('#')) return parse_hex(word);

  std::string_view shade = word;
  std::optional<std::uint8_t> alpha;
  // Split at the first '/'. For example, "grey.3/128" gives alpha 128, then name "grey" and index
  // 3.
  if (const std::size_t slash = word.find('/'); slash != std::string_view::npos) {
    alpha = numeric::parse_decimal<std::uint8_t>(word.substr(slash + 1));
    if (!alpha) return fail(fmt::format("bad alpha in {}", word));
    shade = word.substr(0, slash);
  }

  const std::size_t dot = shade.find('.');
  // A word with neither '#' nor '.' is not a colour at all.
  if (dot == std::string_view::npos) return fail(fmt::format("unknown colour '{}'", word));
  const std::optional<std::size_t> index = numeric::parse_decimal<std::size_t>(shade.substr(dot + 1));
  if (!index) return fail(fmt::format("bad ramp index in {}", word));

  const std::string_view name = shade.substr(0, dot);
  const Ramp* ramp = find(ramps, name);
  // A name in both tables resolves to the ramp, never to the dye.
  if (!ramp) ramp = find(dyes, name);
  if (!ramp) return fail(fmt::format("unknown ramp '{}'", name));
  if (*index >= ramp->size()) return fail(fmt::format("ramp '{}' has no index {}", name, *index));

  const Color color = (*ramp)[*index];
  // Without an alpha suffix, the ramp colour keeps its own alpha.
  return alpha ? color.with_alpha(*alpha) : color;
}

}  // namespace kv_core::pixel

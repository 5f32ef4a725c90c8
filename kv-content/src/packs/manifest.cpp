/*
 * Reads a pack's own texts: pack.toml parsed as TOML into a Manifest, and pack.mcmeta parsed as
 * JSON with its description flattened from text components. parse_manifest reports errors, while
 * read_manifest turns any failure into an empty Manifest and mcmeta_description into an empty
 * text, so read_pack gets no error from either.
 */
#include "packs/manifest.hpp"

#include "packs/text.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include <array>
#include <utility>

namespace kv_content::packs {
namespace {

constexpr std::size_t max_mcmeta_description = 120;
// Components nested deeper than this add nothing.
constexpr int max_component_depth = 7;

// Appends the visible text of a chat-style text component: a string, an array
// of components, or an object with "text" and an "extra" list of components.
void flatten_text(const nlohmann::json& value, int depth, std::string& text) {
  // Every level counts, arrays and objects alike, from 0 at the top: a string inside seven nested
  // arrays sits at depth 7 and is dropped.
  if (depth >= max_component_depth) return;
  if (value.is_string()) {
    text += value.get_ref<const std::string&>();
  } else if (value.is_array()) {
    for (const nlohmann::json& element : value) flatten_text(element, depth + 1, text);
  } else if (value.is_object()) {
    // "text" is taken before "extra", so a component's own text comes before its children's.
    for (const char* member : {"text", "extra"}) {
      if (const auto found = value.find(member); found != value.end()) flatten_text(*found, depth + 1, text);
    }
  }
}

}  // namespace

kv_core::Result<Manifest> parse_manifest(std::string_view text) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) return kv_core::fail(std::string(parsed.error().description()));
  const toml::table& table = parsed.table();

  Manifest manifest;
  // Pointers into the local manifest let one loop fill all four text fields; a missing key leaves
  // its field empty.
  const std::array<std::pair<const char*, std::string*>, 4> texts{{{"name", &manifest.name},
                                                                   {"description", &manifest.description},
                                                                   {"version", &manifest.version},
                                                                   {"author", &manifest.author}}};
  for (const auto& [key, field] : texts) {
    const toml::node* node = table.get(key);
    if (!node) continue;
    const auto* value = node->as_string();
    // A present key of another type fails the whole manifest rather than being skipped: version =
    // 2 gives "version must be a string".
    if (!value) return kv_core::fail(fmt::format("{} must be a string", key));
    *field = value->get();
  }

  if (const toml::node* node = table.get("untinted")) {
    const toml::array* array = node->as_array();
    // One element that is not a string fails the whole manifest; nothing of a partly read list is
    // kept.
    if (!array) return kv_core::fail(std::string("untinted must be a list of strings"));
    for (const toml::node& element : *array) {
      const auto* value = element.as_string();
      if (!value) return kv_core::fail(std::string("untinted must be a list of strings"));
      manifest.untinted.push_back(value->get());
    }
  }
  return manifest;
}

Manifest read_manifest(const PackSource& source) {
  std::string text = read_entry(source, "pack.toml").value_or("");
  // Invalid UTF-8 is parsed as an empty text, which gives a Manifest with every field empty.
  if (!kv_core::unicode::is_valid(text)) text.clear();
  return parse_manifest(text).value_or(Manifest{});
}

std::string mcmeta_description(const PackSource& source) {
  const auto text = read_entry(source, "pack.mcmeta");
  if (!text) return {};
  // Exceptions are off, so text that is not JSON gives a discarded value instead of throwing.
  const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_discarded()) return {};

  static const nlohmann::json::json_pointer description("/pack/description");
  std::string flat;
  // Tested first because at throws when the pointer leads nowhere, for example when "pack" has no
  // "description".
  if (document.contains(description)) flatten_text(document.at(description), 0, flat);
  return strip_controls(flat, max_mcmeta_description);
}

}  // namespace kv_content::packs

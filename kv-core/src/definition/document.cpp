// Parsing with toml++ and turning its tree into our own values, so that no
// toml++ type leaves this file.

#include "kv_core/definition.hpp"
#include "kv_core/file.hpp"

#include <toml++/toml.h>

#include <sstream>

namespace kv_core::definition {
namespace {

Region region_of(const toml::source_region& source) {
  return {{source.begin.line, source.begin.column}, {source.end.line, source.end.column}};
}

template <class T>
std::string toml_text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

Value convert(const toml::node& node) {
  Value value;
  value.at = region_of(node.source());
  switch (node.type()) {
    case toml::node_type::table: {
      Table table;
      // toml++ keeps its tables ordered by key too, so each entry goes at the end.
      for (auto&& [key, child] : *node.as_table()) {
        Value entry = convert(child);
        entry.key_at = region_of(key.source());
        table.emplace_hint(table.end(), std::string(key.str()), std::move(entry));
      }
      value.data = std::move(table);
      break;
    }
    case toml::node_type::array: {
      Array array;
      array.reserve(node.as_array()->size());
      for (const toml::node& child : *node.as_array()) array.push_back(convert(child));
      value.data = std::move(array);
      break;
    }
    case toml::node_type::string:
      value.data = node.as_string()->get();
      break;
    case toml::node_type::integer:
      value.data = node.as_integer()->get();
      break;
    case toml::node_type::floating_point:
      value.data = node.as_floating_point()->get();
      break;
    case toml::node_type::boolean:
      value.data = node.as_boolean()->get();
      break;
    case toml::node_type::date:
      value.data = DateTime{toml_text(node.as_date()->get())};
      break;
    case toml::node_type::time:
      value.data = DateTime{toml_text(node.as_time()->get())};
      break;
    case toml::node_type::date_time:
      value.data = DateTime{toml_text(node.as_date_time()->get())};
      break;
    case toml::node_type::none:
      break;
  }
  return value;
}

}  // namespace

Result<Document> parse(std::string text) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return fail(render(Fault{std::string(error.description()), {}, region_of(error.source())}, text));
  }
  Document document{std::move(text), convert(parsed.table())};
  // Faults of the root table point at the start of the file.
  document.root.at = {{1, 1}, {1, 1}};
  return document;
}

std::string file_text(const std::filesystem::path& file) {
  return file::read_text(file).value_or(std::string());
}

}  // namespace kv_core::definition

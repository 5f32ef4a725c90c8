// Reading the language files. They look like TOML but have a line format of
// their own:
//
//   # a comment
//   "Play" = "遊ぶ"
//   Done = 'できた'             # a bare English word, a comment after
//   "{} of {}" = "{2}の{1}"
//   [given]                     # given names that may be translated follow
//   "Steve" = "スティーブ"

#include "kv_core/assets.hpp"
#include "kv_core/file.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace kv_core::lang {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view line_form = "a line should read \"English\" = \"translation\"";

bool is_quote(char c) { return c == '"' || c == '\''; }

// Bare keys take only ASCII letters, digits, '-' and '_'.
bool is_bare_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// -1 marks a character that is not a hex digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character of a \u or \U escape: `digits` hexadecimal digits.
Result<char32_t> read_code_point(std::string_view& rest, std::size_t digits) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (i >= rest.size()) return fail("a \\u escape is cut short");
    const int digit = hex_value(rest[i]);
    if (digit < 0) return fail("bad \\u escape");
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  if (!unicode::is_scalar_value(value)) return fail("bad \\u escape");
  rest.remove_prefix(digits);
  return static_cast<char32_t>(value);
}

// A quoted string at the start of `rest`, which is left at what follows it.
// Single quotes keep everything literal; double quotes know backslash escapes.
Result<std::string> read_quoted(std::string_view& rest) {
  // Callers check is_quote first, so `rest` is never empty here.
  const char quote = rest.front();
  rest.remove_prefix(1);
  if (quote == '\'') {
    // The first single quote closes the string, so a single-quoted string cannot hold one.
    const std::size_t close = rest.find('\'');
    if (close == std::string_view::npos) return fail("a string is not closed");
    std::string content(rest.substr(0, close));
    rest.remove_prefix(close + 1);
    return content;
  }

  std::string content;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == '"') return content;
    if (c != '\\') {
      content += c;
      continue;
    }
    if (rest.empty()) return fail("a string ends in a backslash");
    std::size_t escape_size = 0;
    // The escape letter is read as a whole code point, so an unknown multibyte escape shows up
    // whole in the error.
    const char32_t escape = unicode::next(rest, escape_size);
    rest.remove_prefix(escape_size);
    switch (escape) {
      case '"':
      case '\'':
      case '\\': content += static_cast<char>(escape); break;
      case 'b': content += '\b'; break;
      case 'f': content += '\f'; break;
      case 'n': content += '\n'; break;
      case 'r': content += '\r'; break;
      case 't': content += '\t'; break;
      case 'u':
      case 'U': {
        const auto code_point = read_code_point(rest, escape == 'u' ? 4 : 8);
        if (!code_point) return fail(code_point.error());
        unicode::append(content, *code_point);
        break;
      }
      default: return fail(fmt::format("unknown escape \\{}", unicode::encode(escape)));
    }
  }
  return fail("a string is not closed");
}

struct Entry {
  std::string english;
  std::string translation;
};

// One trimmed entry line: key, "=", quoted value, perhaps a comment.
Result<Entry> read_entry(std::string_view rest) {
  Entry entry;
  if (is_quote(rest.front())) {
    auto key = read_quoted(rest);
    if (!key) return fail(std::move(key).error());
    entry.english = std::move(*key);
  } else {
    std::size_t length = 0;
    while (length < rest.size() && is_bare_key_char(rest[length])) ++length;
    if (length == 0) return fail(std::string(line_form));
    entry.english = rest.substr(0, length);
    rest.remove_prefix(length);
  }

  rest = unicode::trim_start(rest);
  if (rest.empty() || rest.front() != '=') return fail("missing =");
  rest = unicode::trim_start(rest.substr(1));
  if (rest.empty() || !is_quote(rest.front())) return fail("the translation must be in quotes");
  auto value = read_quoted(rest);
  if (!value) return fail(std::move(value).error());
  rest = unicode::trim(rest);
  // After the translation only a '#' comment may follow.
  if (!rest.empty() && rest.front() != '#') return fail("something follows the translation");
  entry.translation = std::move(*value);
  return entry;
}

// `start <= size` lets a final line without a newline be read; a text ending in a newline yields
// one last empty line, which is skipped. `number` counts every line, blank or comment too, so
// warnings point to the real line.
void read_lines(std::string_view text, const std::string& shown_path, Catalog& catalog, LoadReport& report) {
  bool in_given = false;
  std::size_t number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;

    line = unicode::trim(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other section header ends the given names.
      in_given = line == "[given]";
      continue;
    }

    auto entry = read_entry(line);
    // A line that fails to parse or to add becomes a warning with path and line, and is skipped.
    Status added = entry ? catalog.add(entry->english, entry->translation) : fail(std::move(entry).error());
    if (!added) {
      report.warnings.push_back(fmt::format("{}:{}: {}", shown_path, number, added.error()));
      continue;
    }
    // Entries with an empty translation count too, since add accepts them without adding anything.
    ++report.count;
    // A given name is kept only inside [given], without a "{}" blank and with a non-empty
    // translation.
    if (in_given && entry->english.find("{}") == std::string::npos && !entry->translation.empty())
      catalog.given_names.insert(std::move(entry->english));
  }
}

}  // namespace

// The single file lang/<code>.toml is read first, then each .toml under lang/<code>/ in the order
// files_with_ext gives. All go into one catalog, so a later file's exact entry replaces an earlier
// one and index keeps the last pattern. An unreadable file is skipped with a warning.
Loaded load(const fs::path& base, Lang lang) {
  const std::string code(lang.code());
  const fs::path folder = base / "lang";

  std::vector<fs::path> files;
  std::error_code error;
  if (fs::is_regular_file(folder / (code + ".toml"), error)) files.push_back(folder / (code + ".toml"));
  for (fs::path& path : assets::files_with_ext(folder / code, "toml")) files.push_back(std::move(path));

  Loaded loaded;
  for (const fs::path& path : files) {
    const auto text = file::read_text(path);
    if (!text) {
      loaded.report.warnings.push_back(fmt::format("{}: {}", path.string(), text.error()));
      continue;
    }
    read_lines(*text, path.string(), loaded.catalog, loaded.report);
  }
  loaded.catalog.index();
  return loaded;
}

}  // namespace kv_core::lang

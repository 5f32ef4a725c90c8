// Choosing the interface language: from a code, a locale, or the system.

#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv_core::lang {
namespace {

constexpr std::array<std::string_view, 4> codes = {"en", "ja", "zh_cn", "zh_tw"};

// Locale names longer than this are not taken from the system.
constexpr std::size_t max_system_locale_size = 63;

std::string_view before_any(std::string_view text, std::string_view stops) {
  return text.substr(0, std::min(text.find_first_of(stops), text.size()));
}

// The system's most preferred language: the first entry of LANGUAGE (a list
// separated by colons), else the first of LC_ALL, LC_MESSAGES and LANG that
// is set; as a tag without encoding or modifier ("ja-JP"). The C locale is
// English.
std::optional<std::string> system_language() {
  std::string name;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest = list;
    while (rest.starts_with(':')) rest.remove_prefix(1);
    name = before_any(rest, ":");
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!name.empty()) break;
    if (const char* value = std::getenv(variable)) name = value;
  }
  name.resize(before_any(name, ".@").size());
  if (name.empty()) return std::nullopt;
  if (name == "C" || name == "POSIX") return "en";
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

}  // namespace

std::string_view Lang::code() const { return codes[value_]; }

std::optional<Lang> Lang::from_locale(std::string_view locale) {
  std::string tag(before_any(locale, ".@"));
  for (char& c : tag) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  std::string_view rest = tag;
  const std::string_view language = before_any(rest, "-");
  rest.remove_prefix(language.size());

  if (language == "en") return en;
  if (language == "ja" || language == "jpn") return ja;
  if (language != "zh" && language != "zho" && language != "cmn" && language != "yue") return std::nullopt;
  while (!rest.empty()) {
    rest.remove_prefix(1);
    const std::string_view part = before_any(rest, "-");
    if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return zh_tw;
    rest.remove_prefix(part.size());
  }
  return zh_cn;
}

std::optional<Lang> Lang::from_code(std::string_view code) {
  code = unicode::trim(code);
  if (code.empty()) return std::nullopt;
  for (std::uint8_t value = 0; value < codes.size(); ++value)
    if (code == codes[value]) return Lang(value);
  return from_locale(code);
}

Lang resolve(std::string_view saved_code) {
  if (const char* chosen = std::getenv("ULVER_LANG"); chosen && unicode::is_valid(chosen))
    if (const auto lang = Lang::from_code(chosen)) return *lang;
  if (const auto lang = Lang::from_code(saved_code)) return *lang;
  if (const auto preferred = system_language(); preferred && preferred->size() <= max_system_locale_size)
    if (const auto lang = Lang::from_locale(*preferred)) return *lang;
  return Lang::en;
}

}  // namespace kv_core::lang

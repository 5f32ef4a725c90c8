#pragma once

// Interface languages. Every text is written in English in the code and
// translated when it is shown:
//
//   font.draw(list, lang::tr("Play"), x, y);      // looked up by its English
//   lang::own(fmt::format("{} MB", size));         // built here: never translated
//   lang::verbatim(field_text);                    // typed by the player: shown as is
//
// A catalog holds one language's translations, read from the language files
// of a data folder: `lang/<code>.toml`, then every `.toml` file under
// `lang/<code>/`. Each line reads "English" = "translation"; "{}" (or "%s",
// "%d") in the English is a blank that matches any text, and the translation
// places the blanks with "{}" in order or "{1}", "{2}"... by number.

#include "kv_core/result.hpp"
#include "kv_core/string_map.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace kv_core::lang {

// U+2060 WORD JOINER. A text that begins with it is never translated; the
// font gives it no width.
inline constexpr std::string_view mark = "\xE2\x81\xA0";

// Texts longer than this are never translated (nor cached).
inline constexpr std::size_t max_translated_size = 600;

class Lang {
 public:
  static const Lang en, ja, zh_cn, zh_tw;

  constexpr Lang() = default;

  // A saved setting or an environment value: "en", "ja", "zh_cn" or "zh_tw"
  // exactly (blanks around are ignored), otherwise read as a locale.
  static std::optional<Lang> from_code(std::string_view code);
  // A locale or language tag such as "ja_JP.UTF-8", "zh-Hant-TW" or "en-GB".
  static std::optional<Lang> from_locale(std::string_view locale);

  // 0 to 3, for the language row of the settings.
  constexpr unsigned index() const { return value_; }
  // Names the language files: "en", "ja", "zh_cn", "zh_tw".
  std::string_view code() const;

  friend constexpr bool operator==(Lang, Lang) = default;

 private:
  constexpr explicit Lang(std::uint8_t value) : value_(value) {}

  std::uint8_t value_ = 0;
};

inline constexpr Lang Lang::en{0};
inline constexpr Lang Lang::ja{1};
inline constexpr Lang Lang::zh_cn{2};
inline constexpr Lang Lang::zh_tw{3};

// A blank of a translation, numbered from 0 in the order of the English blanks.
struct Blank {
  unsigned number = 0;
  friend bool operator==(Blank, Blank) = default;
};

// One part of a translation with blanks: literal text or a blank.
using Piece = std::variant<std::string, Blank>;

// An entry whose English has blanks.
struct Pattern {
  // The literal pieces around the blanks: n blanks give n + 1 pieces; the
  // first and last are empty when the English begins or ends with a blank.
  std::vector<std::string> english;
  std::vector<Piece> translation;

  // Bytes of English outside the blanks: longer patterns are tried first.
  std::size_t english_size() const;
};

// One language's translations, searched by the English text.
struct Catalog {
  StringMap<std::string> exact;
  // Longest English first once indexed.
  std::vector<Pattern> patterns;
  // Positions in `patterns` by the first character of their English...
  std::unordered_map<char32_t, std::vector<std::size_t>> by_first;
  // ...or, for the English that begins with a blank, here.
  std::vector<std::size_t> open;
  // Replaces ": " between a translated label and its value.
  std::optional<std::string> colon;
  // Given names (of players, pets, worlds) that may be translated.
  std::unordered_set<std::string, StringHash, std::equal_to<>> given_names;

  // Adds the translation of one English text ("%s" and "%d" count as "{}");
  // an empty translation adds nothing. Fails when the blanks cannot work.
  Status add(std::string_view english, std::string_view translation);
  // Drops patterns whose English repeats a later one, puts the longest first
  // and rebuilds `by_first` and `open`. Call once after the last add.
  void index();

  // The translation of `text`, or none. `depth` counts how far the lookup has
  // gone into the parts of a text (0 for the whole text).
  std::optional<std::string> get(std::string_view text, unsigned depth = 0) const;
  // The pattern step of get: the longest pattern that matches, its blanks
  // filled with their own translations.
  std::optional<std::string> by_pattern(std::string_view text, unsigned depth) const;
};

// What reading one language's files found besides the catalog.
struct LoadReport {
  std::vector<std::string> warnings;  // one per problem, in file and line order
  std::size_t count = 0;              // entry lines accepted
};

struct Loaded {
  Catalog catalog;
  LoadReport report;
};

// Reads every language file of `lang` under the folder `base`, indexed.
// Problems become warnings; nothing here fails as a whole.
Loaded load(const std::filesystem::path& base, Lang lang);

// The result of tr: the caller's own text, or a shared translation. Valid as
// long as the text it was given is; keep the Text itself while using its view.
class Text {
 public:
  explicit Text(std::string_view borrowed) : view_(borrowed) {}
  explicit Text(std::shared_ptr<const std::string> shared) : view_(*shared), shared_(std::move(shared)) {}

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  const char* data() const { return view_.data(); }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }

 private:
  std::string_view view_;
  std::shared_ptr<const std::string> shared_;
};

// The text in the current language. The result may point into the text it is
// given, so it cannot take a temporary string.
Text tr(std::string_view text);
inline Text tr(const char* text) { return tr(std::string_view(text)); }
Text tr(const std::string&& text) = delete;
Text tr(const Text&& text) = delete;

// The cached lookup behind tr, for a text tr has let through.
Text translate(std::string_view text);
Text translate(const std::string&& text) = delete;
Text translate(const Text&& text) = delete;

// Wording the program puts together itself: marked so that it stays as it is,
// unless the language is English (where it would stay anyway).
std::string own(std::string text);
// What the player typed and other text shown unchanged: always marked.
std::string verbatim(std::string_view text);
// A given name: unchanged when the current catalog may translate it, else marked.
std::string given(std::string name);
// What own and given put before the text: the mark, or nothing when they leave
// it as it is. For a caller that puts the text together in storage of its own.
std::string_view own_mark(std::string_view text);
std::string_view given_mark(std::string_view name);

// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string quote(std::string_view text);

// Remembers the folder whose `lang` folder holds the language files.
void init(const std::filesystem::path& folder);
// The language to start with: ULVER_LANG, else the saved code, else the
// system's first preferred language, else English.
Lang resolve(std::string_view saved_code);
// Loads the language's catalog from the folder given to init and makes both
// current. Logs the first warnings and hands all of them back.
LoadReport set(Lang lang);
// Makes a language and its catalog current (an empty catalog translates nothing).
void install(Lang lang, Catalog catalog);
Lang current();
// Changes whenever a language or a catalog is installed, so that a text built
// from translations can be kept until it does.
std::uint64_t catalog_generation();

}  // namespace kv_core::lang

// Writes exactly the characters of the text: fmt::format("{}", lang::tr("Play")).
template <>
struct fmt::formatter<kv_core::lang::Text> {
  constexpr auto parse(fmt::format_parse_context& context) { return context.begin(); }
  template <class FormatContext>
  auto format(const kv_core::lang::Text& text, FormatContext& context) const {
    return std::copy(text.view().begin(), text.view().end(), context.out());
  }
};

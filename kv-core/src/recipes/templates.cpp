// Recipe templates: `each` and `colors` entries expanded into plain tables.

#include "kv_core/pixel/palette.hpp"
#include "kv_core/recipes.hpp"

#include <fmt/format.h>

#include <limits>

namespace kv_core::recipes {
namespace {

namespace def = definition;

// What the tables made so far take in memory: their texts' and keys' bytes
// and the values themselves.
class Budget {
 public:
  // Holds only the bytes still unspent; nothing is ever returned to it, so one Budget caps
  // everything made from one entry.
  explicit Budget(std::size_t limit) : left_(limit) {}

  bool fits(std::size_t size) const { return size <= left_; }
  // Spends `size` only when it fits whole; a refused take leaves the budget untouched.
  bool take(std::size_t size) {
    if (!fits(size)) return false;
    left_ -= size;
    return true;
  }

 private:
  std::size_t left_;
};

// Counts matches that do not overlap: each search resumes just past the last match, so "aaa" holds
// "aa" once.
std::size_t occurrences(std::string_view text, std::string_view placeholder) {
  std::size_t count = 0;
  for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
       at = text.find(placeholder, at + placeholder.size())) {
    ++count;
  }
  return count;
}

// Applies the pairs to `text` in place; false, with the text half done, when
// it would outgrow the budget.
bool substitute_text(std::string& text, const Substitutions& pairs, Budget& budget) {
  for (const auto& [placeholder, replacement] : pairs) {
    const std::size_t count = occurrences(text, placeholder);
    if (count == 0) continue;
    // The bytes outside every match. For "{}_slab" (7 bytes) with "{}" once, kept is 5; the
    // replacement "oak" makes grown 5 + 3 = 8.
    const std::size_t kept = text.size() - count * placeholder.size();
    // Rejects a size that would wrap around size_t before `grown` is computed from it.
    if (replacement.size() > (std::numeric_limits<std::size_t>::max() - kept) / count) return false;
    const std::size_t grown = kept + count * replacement.size();
    // Each pair's result is checked against what is left, but nothing is spent until every pair is
    // done, so only the final text is charged.
    if (!budget.fits(grown)) return false;
    std::string out;
    out.reserve(grown);
    std::size_t from = 0;
    // Searching resumes from `from`, past the inserted replacement, so a replacement holding its
    // own placeholder is not expanded again by this pair; later pairs do see it.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
      out.append(text, from, at - from).append(replacement);
      from = at + placeholder.size();
    }
    out.append(text, from);
    text = std::move(out);
  }
  return budget.take(text.size());
}

// `value` with the pairs applied to its texts; none past the budget.
std::optional<def::Value> substitute_within(const def::Value& value, const Substitutions& pairs, Budget& budget) {
  // Every value, text or not, costs its own size first, so many small or empty values still wear
  // the budget down.
  if (!budget.take(sizeof(def::Value))) return std::nullopt;
  if (const std::string* text = value.get<std::string>()) {
    std::string out = *text;
    if (!substitute_text(out, pairs, budget)) return std::nullopt;
    // The new value keeps the source positions `at` and `key_at` of the one it replaces.
    return def::Value(std::move(out), value.at, value.key_at);
  }
  if (const def::Array* array = value.get<def::Array>()) {
    def::Array out;
    out.reserve(array->size());
    for (const def::Value& element : *array) {
      std::optional<def::Value> done = substitute_within(element, pairs, budget);
      if (!done) return std::nullopt;
      out.push_back(std::move(*done));
    }
    return def::Value(std::move(out), value.at, value.key_at);
  }
  if (const def::Table* table = value.get<def::Table>()) {
    def::Table out;
    for (const auto& [key, element] : *table) {
      // Table keys are charged by their bytes but are never substituted.
      if (!budget.take(key.size())) return std::nullopt;
      std::optional<def::Value> done = substitute_within(element, pairs, budget);
      if (!done) return std::nullopt;
      out.emplace_hint(out.end(), key, std::move(*done));
    }
    return def::Value(std::move(out), value.at, value.key_at);
  }
  // Values that are neither text, list nor table are copied unchanged.
  return value;
}

// The substitution lists of an `each` value, one per element.
Result<std::vector<Substitutions>> each_lists(const def::Value& each) {
  // A text element gives one "{}" pair; a table element gives one "{key}" pair per key. For each =
  // ["oak", {wood = "birch"}], the lists are [("{}", "oak")] and [("{wood}", "birch")].
  const def::Array* elements = each.get<def::Array>();
  if (!elements) return fail(std::string("`each` must be a list"));
  std::vector<Substitutions> lists;
  lists.reserve(elements->size());
  for (const def::Value& element : *elements) {
    Substitutions& pairs = lists.emplace_back();
    if (const std::string* text = element.get<std::string>()) {
      pairs.emplace_back("{}", *text);
    } else if (const def::Table* table = element.get<def::Table>()) {
      for (const auto& [key, value] : *table) {
        const std::string* text = value.get<std::string>();
        if (!text) return fail(std::string("`each` values must be text"));
        pairs.emplace_back("{" + key + "}", *text);
      }
    } else {
      return fail(std::string("`each` takes text or tables"));
    }
  }
  return lists;
}

}  // namespace

Result<std::vector<def::Value>> expand(const def::Value& entry) {
  const def::Table* table = entry.get<def::Table>();
  if (!table) return fail(std::string("not a table"));
  // Works on a copy, so `colors` and `each` can be removed from it without touching `entry`;
  // neither key reaches the tables made.
  def::Value plain(*table, entry.at, entry.key_at);
  def::Table& keys = *plain.get<def::Table>();

  bool colors = false;
  if (const auto flag = keys.find("colors"); flag != keys.end()) {
    const bool* on = flag->second.get<bool>();
    // Only a true boolean turns colours on; any other value is ignored, but the key is still
    // removed.
    colors = on && *on;
    keys.erase(flag);
  }
  // One empty list by default, so an entry without `each` still makes exactly one table, unchanged
  // apart from the removed keys.
  std::vector<Substitutions> lists(1);
  if (const auto each = keys.find("each"); each != keys.end()) {
    Result<std::vector<Substitutions>> from_each = each_lists(each->second);
    if (!from_each) return fail(std::move(from_each).error());
    lists = std::move(*from_each);
    keys.erase(each);
  }

  // One budget covers every table this entry makes, not each table alone.
  Budget budget(template_limit);
  std::vector<def::Value> tables;
  const auto make = [&](const Substitutions& pairs) {
    std::optional<def::Value> table = substitute_within(plain, pairs, budget);
    if (table) tables.push_back(std::move(*table));
    return table.has_value();
  };
  const auto too_large = [] { return fail(fmt::format("the template makes more than {} bytes", template_limit)); };
  for (Substitutions& pairs : lists) {
    if (!colors) {
      if (!make(pairs)) return too_large();
      continue;
    }
    // The colour pair goes after the `each` pairs, so a "{color}" brought in by an `each` text is
    // filled too. With two `each` elements, the tables come element by element, each followed by
    // one table per dye.
    pairs.emplace_back("{color}", "");
    for (std::string_view dye : pixel::dye_names) {
      // The same last pair is overwritten for each dye instead of growing the list.
      pairs.back().second = dye;
      if (!make(pairs)) return too_large();
    }
  }
  return tables;
}

def::Value substitute(const def::Value& value, const Substitutions& pairs) {
  // The budget is the largest size_t, so size checks can in practice never refuse, and the result
  // is taken without a check.
  Budget unlimited(std::numeric_limits<std::size_t>::max());
  return *substitute_within(value, pairs, unlimited);
}

// Drops every brace and what lies between, then joins the parts between underscores with one
// underscore each. For "{color}_{}_slab", the bare text is "__slab" and the result is "slab". A
// '}' ends the skipped part even after a nested '{'.
std::string strip_placeholders(std::string_view text) {
  std::string bare;
  bool inside = false;
  for (const char c : text) {
    if (c == '{') {
      inside = true;
    } else if (c == '}') {
      inside = false;
    } else if (!inside) {
      bare += c;
    }
  }
  std::string out;
  std::size_t start = 0;
  // Uses `<=` so that the part after the last underscore is kept; empty parts, from underscores at
  // the ends or in a row, are skipped.
  while (start <= bare.size()) {
    std::size_t end = bare.find('_', start);
    if (end == std::string::npos) end = bare.size();
    if (end > start) {
      if (!out.empty()) out += '_';
      out.append(bare, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace kv_core::recipes

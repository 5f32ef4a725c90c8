#pragma once

// Definition files: TOML documents read into strict records.
//
// A document parses into a tree of `Value`s whose tables keep their keys in
// byte order and remember where each value and key stands in the file. A
// record is declared once as a schema and then read from a whole document or
// from one entry of an already read table:
//
//   struct RawPart { std::string name; std::array<float, 3> size{}; float inflate = 0; };
//
//   static const auto part = definition::Record<RawPart>("RawPart")
//                                .required("name", &RawPart::name)
//                                .required("size", &RawPart::size)
//                                .field("inflate", &RawPart::inflate);
//   Result<RawPart> p = part.read_text(text);
//
// Keys are visited in byte order, so of several problems in one table the
// first key's is reported; a key the record does not list fails; required
// keys are checked last, in declaration order; absent keys keep the member's
// initial value (an optional member stays empty). A record may also be
// written as an array of its values in declaration order. A value type is
// read by `Reader<T>`: strings, booleans, integers (range-checked), floats
// (integers accepted), `Value` (anything, kept as is), vectors, fixed arrays,
// text-keyed maps, optionals and any type with a static `record()`.
//
// Error texts follow the usual reader wording ("missing field `id`",
// "invalid type: integer `5`, expected a string", ...). Read from a document,
// the error is laid out with the file's line and carets under the place, and
// a last line "in `a.b`" with the key path; read from an entry, it is the bare
// message and the key path. Every line ends with a line break.

#include "kv_core/result.hpp"

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kv_core::definition {

// A place in a file: line and column (in characters) counted from 1; 0 when
// the value was not read from a file.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// From `begin` up to, not including, `end`.
struct Region {
  Position begin;
  Position end;

  bool known() const { return begin.line != 0; }
};

// A TOML date, time or date-time, kept as its TOML text.
struct DateTime {
  std::string text;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

struct Value;
using Array = std::vector<Value>;
using Table = std::map<std::string, Value, std::less<>>;  // ordered by the keys' bytes

struct Value {
  using Data = std::variant<std::string, std::int64_t, double, bool, DateTime, Array, Table>;

  Data data;
  Region at;      // where the value stands
  Region key_at;  // where its key stands, for a value of a table

  Value() = default;
  template <class T>
    requires std::is_constructible_v<Data, T&&>
  Value(T&& value, Region value_at = {}, Region value_key_at = {})
      : data(std::forward<T>(value)), at(value_at), key_at(value_key_at) {}

  template <class T>
  const T* get() const {
    return std::get_if<T>(&data);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&data);
  }

  // Compares the values only, not where they stand.
  friend bool operator==(const Value& a, const Value& b) { return a.data == b.data; }
};

// A table whose values are all texts, as records often hold.
using TextTable = std::map<std::string, std::string, std::less<>>;

// A parsed file: its text, kept for error messages, and its root table.
struct Document {
  std::string text;
  Value root;
};

// Parses a whole TOML document. A syntax error (a key given twice included)
// comes back as its full error text.
Result<Document> parse(std::string text);

// The whole text of a definition file; empty when the file cannot be read or
// is not valid UTF-8.
std::string file_text(const std::filesystem::path& file);

// ---------------------------------------------------------------------------
// Reading values into records.

// What went wrong, before it is laid out as text.
struct Fault {
  std::string message;
  std::vector<std::string> keys;  // the key path, outermost first
  Region at;
};

// A document read whole ignores array values beyond what a fixed array or a
// record takes; entries read one by one out of an already read table fail on
// them.
enum class Extra : bool { ignore, fail };

template <class T>
using Read = Result<T, Fault>;

// The error text of a fault read from a document: the place in `text` (the
// document's text) with the line, carets under the span, the message and the
// key path. A fault that does not know its place is rendered bare.
std::string render(const Fault& fault, std::string_view text);
// The bare error text: the message and the key path.
std::string render(const Fault& fault);

// The shortest text that reads back as the same number, never in exponent
// form and always with a decimal point: 2.0, 0.1, 1e20 as
// 100000000000000000000.0; NaN, inf and -inf. A float is written as the
// shortest text of the 32-bit value, so 0.1f is 0.1.
std::string float_text(double value);
std::string float_text(float value);

// The standard faults.
Fault invalid_type(const Value& found, std::string_view expected);
Fault invalid_value(std::int64_t found, std::string_view expected);
Fault invalid_length(std::size_t found, std::string_view expected);

// The table a record or a map is read from: `value`'s own table, or for a
// date-time the one-key table {"$__toml_private_datetime" = its text} put in
// `scratch`; null for any other kind.
const Table* table_of(const Value& value, Table& scratch);

template <class T>
struct Reader;

// Reads `value` as a T; a fault that does not know its place gets the value's.
template <class T>
Read<T> read_value(const Value& value, Extra extra) {
  Read<T> result = Reader<T>::read(value, extra);
  if (!result && !result.error().at.known()) result.error().at = value.at;
  return result;
}

template <>
struct Reader<std::string> {
  static Read<std::string> read(const Value& value, Extra extra);
};
template <>
struct Reader<bool> {
  static Read<bool> read(const Value& value, Extra extra);
};
template <>
struct Reader<double> {
  static Read<double> read(const Value& value, Extra extra);
};
template <>
struct Reader<float> {
  static Read<float> read(const Value& value, Extra extra);
};
template <>
struct Reader<Value> {
  static Read<Value> read(const Value& value, Extra) { return value; }
};

namespace detail {
Read<std::int64_t> read_integer(const Value& value, std::int64_t min, std::uint64_t max, std::string_view expected);

template <class I>
constexpr std::string_view integer_name() {
  constexpr std::array<std::string_view, 4> sign{"i8", "i16", "i32", "i64"};
  constexpr std::array<std::string_view, 4> unsign{"u8", "u16", "u32", "u64"};
  constexpr std::size_t index = sizeof(I) == 1 ? 0 : sizeof(I) == 2 ? 1 : sizeof(I) == 4 ? 2 : 3;
  return std::is_signed_v<I> ? sign[index] : unsign[index];
}

std::string array_length_name(std::size_t n);
}  // namespace detail

template <std::integral I>
  requires(!std::same_as<I, bool>)
struct Reader<I> {
  static Read<I> read(const Value& value, Extra) {
    using limits = std::numeric_limits<I>;
    const std::int64_t min = std::is_signed_v<I> ? static_cast<std::int64_t>(limits::min()) : 0;
    Read<std::int64_t> n = detail::read_integer(value, min, limits::max(), detail::integer_name<I>());
    if (!n) return fail(std::move(n.error()));
    return static_cast<I>(*n);
  }
};

template <class T>
struct Reader<std::optional<T>> {
  static Read<std::optional<T>> read(const Value& value, Extra extra) {
    Read<T> inner = read_value<T>(value, extra);
    if (!inner) return fail(std::move(inner.error()));
    // Built in place from the value: a temporary optional moved into the
    // result makes g++ 12 warn, wrongly, that its variant may be uninitialised.
    return std::move(*inner);
  }
};

template <class T>
struct Reader<std::vector<T>> {
  static Read<std::vector<T>> read(const Value& value, Extra extra) {
    const Array* array = value.get<Array>();
    if (!array) return fail(invalid_type(value, "a sequence"));
    std::vector<T> out;
    out.reserve(array->size());
    for (const Value& element : *array) {
      Read<T> item = read_value<T>(element, extra);
      if (!item) return fail(std::move(item.error()));
      out.push_back(std::move(*item));
    }
    return out;
  }
};

template <class T, std::size_t N>
struct Reader<std::array<T, N>> {
  static Read<std::array<T, N>> read(const Value& value, Extra extra) {
    const std::string expected = detail::array_length_name(N);
    const Array* array = value.get<Array>();
    if (!array) return fail(invalid_type(value, expected));
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      if (i == array->size()) return fail(invalid_length(i, expected));
      Read<T> item = read_value<T>((*array)[i], extra);
      if (!item) return fail(std::move(item.error()));
      out[i] = std::move(*item);
    }
    if (extra == Extra::fail && array->size() > N) return fail(invalid_length(array->size(), "fewer elements in array"));
    return out;
  }
};

template <class T>
struct Reader<std::map<std::string, T, std::less<>>> {
  static Read<std::map<std::string, T, std::less<>>> read(const Value& value, Extra extra) {
    Table scratch;
    const Table* table = table_of(value, scratch);
    if (!table) return fail(invalid_type(value, "a map"));
    std::map<std::string, T, std::less<>> out;
    for (const auto& [key, element] : *table) {
      Read<T> item = read_value<T>(element, extra);
      if (!item) {
        item.error().keys.insert(item.error().keys.begin(), key);
        return fail(std::move(item.error()));
      }
      out.emplace_hint(out.end(), key, std::move(*item));
    }
    return out;
  }
};

// ---------------------------------------------------------------------------
// Records.

namespace detail {

// The type-independent part of a record: its name and keys, and the walk over
// a table or an array that fills one.
class RecordShape {
 public:
  const std::string& name() const { return name_; }

 protected:
  // Reads one value into the member of the record at `out`.
  using ReadMember = std::function<Result<void, Fault>(void* out, const Value& value, Extra extra)>;

  struct Field {
    std::string key;
    bool required = false;
    ReadMember read;
  };

  explicit RecordShape(std::string name) : name_(std::move(name)) {}

  void add(std::string key, bool required, ReadMember read);
  Result<void, Fault> fill(void* out, const Value& value, Extra extra) const;

 private:
  Result<void, Fault> fill_from_table(void* out, const Table& table, Extra extra) const;
  Result<void, Fault> fill_from_array(void* out, const Array& array, Extra extra) const;
  std::string expected_keys() const;

  std::string name_;
  std::vector<Field> fields_;
};

}  // namespace detail

template <class Rec>
class Record : public detail::RecordShape {
 public:
  // `name` as the record is called in messages ("RawBlock").
  explicit Record(std::string name) : RecordShape(std::move(name)) {}

  // A key that may be absent: the member then keeps its initial value, and an
  // optional member stays empty.
  template <class M>
  Record& field(std::string key, M Rec::*member) {
    return declare(std::move(key), member, false, &read_value<M>);
  }
  // The same with a reader of one's own: Read<V>(const Value&, Extra), where
  // the member is a V or an optional V.
  template <class M, class ReadFn>
  Record& field(std::string key, M Rec::*member, ReadFn read) {
    return declare(std::move(key), member, false, std::move(read));
  }
  // A key that must be given.
  template <class M>
  Record& required(std::string key, M Rec::*member) {
    return declare(std::move(key), member, true, &read_value<M>);
  }

  // A whole document's root table; errors are laid out with the file's text.
  Result<Rec> read(const Document& document) const {
    Read<Rec> rec = read(document.root, Extra::ignore);
    if (!rec) return fail(render(rec.error(), document.text));
    return std::move(*rec);
  }
  // Parses `text` and reads its root table.
  Result<Rec> read_text(std::string text) const {
    Result<Document> document = parse(std::move(text));
    if (!document) return fail(std::move(document.error()));
    return read(*document);
  }
  // One entry out of an already read table; errors are bare.
  Result<Rec> read_entry(const Value& entry) const {
    Read<Rec> rec = read(entry, Extra::fail);
    if (!rec) return fail(render(rec.error()));
    return std::move(*rec);
  }
  // As a value nested in another record.
  Read<Rec> read(const Value& value, Extra extra) const {
    Rec out{};
    Result<void, Fault> filled = fill(&out, value, extra);
    if (!filled) return fail(std::move(filled.error()));
    return out;
  }

 private:
  template <class M, class ReadFn>
  Record& declare(std::string key, M Rec::*member, bool required, ReadFn read) {
    add(std::move(key), required, [member, read](void* out, const Value& value, Extra extra) -> Result<void, Fault> {
      auto result = read(value, extra);
      if (!result) {
        if (!result.error().at.known()) result.error().at = value.at;
        return fail(std::move(result.error()));
      }
      static_cast<Rec*>(out)->*member = std::move(*result);
      return {};
    });
    return *this;
  }
};

// Reads each file whole as a `File` record and calls visit(path, index, entry)
// for every value of its list `entries`, in order. A file that cannot be read
// or is not UTF-8 counts as empty; one that does not read adds the warning
// "{path}: {error}" and nothing else.
template <class File, class Visit>
void for_each_entry(std::span<const std::filesystem::path> files, const Record<File>& record,
                    std::vector<Value> File::*entries, std::vector<std::string>& warnings, Visit visit) {
  for (const std::filesystem::path& path : files) {
    Result<File> file = record.read_text(file_text(path));
    if (!file) {
      warnings.push_back(path.string() + ": " + file.error());
      continue;
    }
    const std::vector<Value>& list = (*file).*entries;
    for (std::size_t index = 0; index < list.size(); ++index) visit(path, index, list[index]);
  }
}

// A type with `static const Record<T>& record()` reads through its record.
template <class T>
  requires requires {
    { T::record() } -> std::convertible_to<const Record<T>&>;
  }
struct Reader<T> {
  static Read<T> read(const Value& value, Extra extra) { return T::record().read(value, extra); }
};

}  // namespace kv_core::definition

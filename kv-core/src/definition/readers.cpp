// The value readers of plain types and the walk that fills a record.

#include "kv_core/definition.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kv_core::definition {

// Strings, like booleans below, are taken only from values of exactly that kind, with no
// conversion.
Read<std::string> Reader<std::string>::read(const Value& value, Extra) {
  if (const std::string* text = value.get<std::string>()) return *text;
  return fail(invalid_type(value, "a string"));
}

Read<bool> Reader<bool>::read(const Value& value, Extra) {
  if (const bool* flag = value.get<bool>()) return *flag;
  return fail(invalid_type(value, "a boolean"));
}

Read<double> Reader<double>::read(const Value& value, Extra) {
  if (const double* number = value.get<double>()) return *number;
  // An integer is accepted where a double is expected, so `x = 1` reads as 1.0.
  if (const std::int64_t* integer = value.get<std::int64_t>()) return static_cast<double>(*integer);
  return fail(invalid_type(value, "f64"));
}

Read<float> Reader<float>::read(const Value& value, Extra) {
  // Same inputs as the double reader, narrowed to float with static_cast.
  if (const double* number = value.get<double>()) return static_cast<float>(*number);
  if (const std::int64_t* integer = value.get<std::int64_t>()) return static_cast<float>(*integer);
  return fail(invalid_type(value, "f32"));
}

namespace detail {

// Checks one stored int64 against the target type's bounds; max is unsigned so that the upper
// bound of uint64 fits too.
Read<std::int64_t> read_integer(const Value& value, std::int64_t min, std::uint64_t max, std::string_view expected) {
  const std::int64_t* integer = value.get<std::int64_t>();
  if (!integer) return fail(invalid_type(value, expected));
  // The upper test runs only for positive values, so a negative is never cast to a huge unsigned
  // number. For a u8 reader with min 0 and max 255, 300 fails the upper bound, -1 fails the lower
  // bound and a string fails as an invalid type.
  if (*integer < min || (*integer > 0 && static_cast<std::uint64_t>(*integer) > max)) {
    return fail(invalid_value(*integer, expected));
  }
  return *integer;
}

std::string array_length_name(std::size_t n) { return fmt::format("an array of length {}", n); }

}  // namespace detail

// Gives the value's own table, a one-entry table built in scratch for a date-time, or null. The
// result may point into scratch, so scratch must outlive its use.
const Table* table_of(const Value& value, Table& scratch) {
  if (const Table* table = value.get<Table>()) return table;
  const DateTime* date_time = value.get<DateTime>();
  if (!date_time) return nullptr;
  Value text{date_time->text, value.at, value.at};
  // The date-time's text goes under one reserved key, and both its region and its key region come
  // from the date-time.
  scratch = Table{{"$__toml_private_datetime", std::move(text)}};
  return &scratch;
}

namespace detail {

// Fields keep the order in which they are added. That order sets array positions, the order of the
// missing-field check and the list of expected keys.
void RecordShape::add(std::string key, bool required, ReadMember read) {
  fields_.push_back({std::move(key), required, std::move(read)});
}

Result<void, Fault> RecordShape::fill(void* out, const Value& value, Extra extra) const {
  // Declared here so that a table made from a date-time lives through fill_from_table.
  Table scratch;
  Result<void, Fault> result = [&]() -> Result<void, Fault> {
    if (const Table* table = table_of(value, scratch)) return fill_from_table(out, *table, extra);
    if (const Array* array = value.get<Array>()) return fill_from_array(out, *array, extra);
    return fail(invalid_type(value, "struct " + name_));
  }();
  // Only a fault that still has no position gets this value's region, so the innermost known
  // position wins as the fault passes up through nested records.
  if (!result && !result.error().at.known()) result.error().at = value.at;
  return result;
}

Result<void, Fault> RecordShape::fill_from_table(void* out, const Table& table, Extra extra) const {
  // One flag per field, set when the table gives that field.
  std::vector<bool> given(fields_.size());
  for (const auto& entry : table) {
    const std::string& key = entry.first;
    const Value& value = entry.second;
    // A linear search over the fields for each key.
    const auto field = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.key == key; });
    if (field == fields_.end()) {
      // Points at the key rather than at its value.
      return fail(Fault{fmt::format("unknown field `{}`, {}", key, expected_keys()), {}, value.key_at});
    }
    Result<void, Fault> read = field->read(out, value, extra);
    if (!read) {
      // Prepending while unwinding builds the path outermost first: a fault in `port` inside
      // `server` ends up with the keys server, port.
      read.error().keys.insert(read.error().keys.begin(), key);
      return read;
    }
    given[field - fields_.begin()] = true;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Runs only after every entry has been read, so a bad entry is reported before a missing one.
    // The first missing field in declaration order is the one named.
    if (fields_[i].required && !given[i]) return fail(Fault{fmt::format("missing field `{}`", fields_[i].key), {}, {}});
  }
  return {};
}

// The values stand for the keys in declaration order; those past the end keep
// their defaults unless required.
Result<void, Fault> RecordShape::fill_from_array(void* out, const Array& array, Extra extra) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i < array.size()) {
      Result<void, Fault> read = fields_[i].read(out, array[i], extra);
      if (!read) return read;
    } else if (fields_[i].required) {
      // Reports the index of the first required field that has no element, so three required
      // fields and two elements give invalid length 2.
      return fail(invalid_length(i, fmt::format("struct {} with {} elements", name_, fields_.size())));
    }
  }
  // Surplus elements are an error only under Extra::fail; otherwise they are ignored.
  if (extra == Extra::fail && array.size() > fields_.size()) {
    return fail(invalid_length(array.size(), "fewer elements in array"));
  }
  return {};
}

// "expected `a`", "expected `a` or `b`", "expected one of `a`, `b`, `c`".
std::string RecordShape::expected_keys() const {
  // With no fields, every key is unknown.
  if (fields_.empty()) return "there are no fields";
  if (fields_.size() == 1) return fmt::format("expected `{}`", fields_[0].key);
  if (fields_.size() == 2) return fmt::format("expected `{}` or `{}`", fields_[0].key, fields_[1].key);
  std::string out = "expected one of ";
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", fields_[i].key);
  }
  return out;
}

}  // namespace detail
}  // namespace kv_core::definition

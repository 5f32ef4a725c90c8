#include "kelvarn_launcher/records.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kelvarn_launcher::model {
namespace {

using Json = nlohmann::json;
using Path = std::vector<std::string>;  // object keys from the top of the document

// The members met along object-in-object paths, one node per path however
// often the path occurs, marking the ones given more than once in an object:
// the library keeps the last of them silently, a record must refuse them.
struct Member {
  std::map<std::string, Member, std::less<>> members;
  bool repeated = false;
};

// A parsed text with the members of its top object.
struct Document {
  Json root;
  Member top;
};

// How many characters of a value a message quotes.
constexpr std::size_t max_quoted = 60;

// The text cut to its first max_quoted characters, with "…" when it was longer.
std::string shortened(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size() && count < max_quoted; ++count) kv_core::unicode::next(text, end);
  if (end == text.size()) return std::string(text);
  return fmt::format("{}…", text.substr(0, end));
}

// The library's message without its "[json.exception.…] " tag, and with the
// text it last read shortened.
std::string library_text(const std::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  constexpr std::string_view last_read = "last read: '";
  const auto quoted = text.find(last_read);
  if (quoted == std::string_view::npos || !text.ends_with('\'')) return std::string(text);
  const std::string_view head = text.substr(0, quoted + last_read.size());
  return fmt::format("{}{}'", head, shortened(text.substr(head.size(), text.size() - head.size() - 1)));
}

kv_core::Result<Document> parse(std::string_view text) {
  Document document;
  // Objects being parsed, outermost first. Repeats are looked for only along
  // object-in-object paths: records hold no arrays, so anything inside one is
  // an unknown value that is skipped whatever it holds (its node is none).
  struct Open {
    Member* node;
    std::string key;
    std::set<std::string> keys;
  };
  std::vector<Open> open;
  const auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: {
        Member* node = &document.top;
        if (!open.empty()) node = open.back().node ? &open.back().node->members[open.back().key] : nullptr;
        open.push_back({node, {}, {}});
        break;
      }
      case Json::parse_event_t::array_start:
        open.push_back({nullptr, {}, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        open.pop_back();
        break;
      case Json::parse_event_t::key: {
        Open& object = open.back();
        object.key = parsed.get<std::string>();
        if (object.node && !object.keys.insert(object.key).second) object.node->members[object.key].repeated = true;
        break;
      }
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  try {
    document.root = Json::parse(text.begin(), text.end(), watch);
  } catch (const Json::exception& error) {
    return kv_core::fail(library_text(error));
  }
  return document;
}

std::string where(const Path& path) {
  if (path.empty()) return "";
  Json::json_pointer pointer;
  for (const std::string& key : path) pointer /= key;
  return " at " + pointer.to_string();
}

// How a value that is not what was expected is described.
std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", value.dump());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", value.dump());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case Json::value_t::string:
      return fmt::format("string {}", Json(shortened(value.get_ref<const std::string&>()))
                                          .dump(-1, ' ', false, Json::error_handler_t::replace));
    case Json::value_t::array: return "sequence";
    default: return "map";
  }
}

template <class Record>
constexpr std::string_view record_name = "";
template <>
constexpr std::string_view record_name<Release> = "struct Release";
template <>
constexpr std::string_view record_name<Account> = "struct Account";
template <>
constexpr std::string_view record_name<Welcome> = "struct Welcome";
template <>
constexpr std::string_view record_name<Complaint> = "struct Complaint";
template <>
constexpr std::string_view record_name<Saved> = "struct Saved";
template <>
constexpr std::string_view record_name<Installed> = "struct Installed";

// Reads the fields of one JSON object in turn; the first problem is kept and
// every later read does nothing.
class Fields {
 public:
  // `members` are the object's members as parsed; none inside an array.
  Fields(const Member* members, const Json& value, Path path, std::string_view record)
      : members_(members), object_(value), path_(std::move(path)) {
    if (!value.is_object()) fail(fmt::format("invalid type: {}, expected {}", kind_of(value), record), path_);
  }

  const std::optional<std::string>& error() const { return error_; }

  void text(const char* key, std::string& out, bool required = true) {
    const Json* value = find(key, required);
    if (!value) return;
    if (value->is_string())
      out = value->get<std::string>();
    else
      fail(fmt::format("invalid type: {}, expected a string", kind_of(*value)), inside(key));
  }

  void size(const char* key, std::uint64_t& out) {
    const Json* value = find(key, true);
    if (!value) return;
    if (value->is_number_unsigned() || (value->is_number_integer() && value->get<std::int64_t>() == 0))
      out = value->get<std::uint64_t>();
    else if (value->is_number_integer())
      fail(fmt::format("invalid value: {}, expected u64", kind_of(*value)), inside(key));
    else
      fail(fmt::format("invalid type: {}, expected u64", kind_of(*value)), inside(key));
  }

  template <class Record>
  void record(const char* key, Record& out) {
    const Json* value = find(key, true);
    if (!value) return;
    Fields fields(member(key), *value, inside(key), record_name<Record>);
    decode(fields, out);
    if (fields.error_ && !error_) error_ = fields.error_;
  }

 private:
  Path inside(const char* key) const {
    Path path = path_;
    path.emplace_back(key);
    return path;
  }

  void fail(std::string problem, const Path& path) {
    if (!error_) error_ = problem + where(path);
  }

  const Member* member(std::string_view key) const {
    if (!members_) return nullptr;
    const auto found = members_->members.find(key);
    return found == members_->members.end() ? nullptr : &found->second;
  }

  const Json* find(const char* key, bool required) {
    if (error_) return nullptr;
    if (const Member* given = member(key); given && given->repeated) {
      fail(fmt::format("duplicate field `{}`", key), inside(key));
      return nullptr;
    }
    const auto member = object_.find(key);
    if (member != object_.end()) return &*member;
    if (required) fail(fmt::format("missing field `{}`", key), path_);
    return nullptr;
  }

  const Member* members_;
  const Json& object_;
  Path path_;
  std::optional<std::string> error_;
};

void decode(Fields& fields, Account& account) {
  fields.text("username", account.username);
  fields.text("email", account.email);
}

void decode(Fields& fields, Release& release) {
  fields.text("version", release.version);
  fields.text("file", release.file);
  fields.size("size", release.size);
  fields.text("sha256", release.sha256);
  fields.text("run", release.run, false);
}

void decode(Fields& fields, Welcome& welcome) {
  fields.text("token", welcome.token);
  fields.record("account", welcome.account);
}

void decode(Fields& fields, Complaint& complaint) { fields.text("error", complaint.error); }

void decode(Fields& fields, Saved& saved) {
  fields.text("token", saved.token);
  fields.record("account", saved.account);
}

void decode(Fields& fields, Installed& installed) {
  fields.text("version", installed.version);
  fields.text("sha256", installed.sha256);
  fields.text("program", installed.program);
}

nlohmann::ordered_json to_json(const Account& account) {
  return {{"username", account.username}, {"email", account.email}};
}

}  // namespace

template <class Record>
kv_core::Result<Record> read(std::string_view text) {
  auto document = parse(text);
  if (!document) return kv_core::fail(std::move(document).error());
  Record record;
  Fields fields(&document->top, document->root, {}, record_name<Record>);
  decode(fields, record);
  if (fields.error()) return kv_core::fail(*fields.error());
  return record;
}

template kv_core::Result<Release> read<Release>(std::string_view);
template kv_core::Result<Account> read<Account>(std::string_view);
template kv_core::Result<Welcome> read<Welcome>(std::string_view);
template kv_core::Result<Complaint> read<Complaint>(std::string_view);
template kv_core::Result<Saved> read<Saved>(std::string_view);
template kv_core::Result<Installed> read<Installed>(std::string_view);

// Records come from the service's valid JSON, so replacing invalid UTF-8
// never changes one in practice and the writer cannot throw.
std::string compact(const Account& account) {
  return to_json(account).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string compact(const Saved& saved) {
  const nlohmann::ordered_json json{{"token", saved.token}, {"account", to_json(saved.account)}};
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

kv_core::Result<std::string> pretty(const Installed& installed) {
  const nlohmann::ordered_json json{
      {"version", installed.version}, {"sha256", installed.sha256}, {"program", installed.program}};
  try {
    return json.dump(2);
  } catch (const nlohmann::ordered_json::exception& error) {
    return kv_core::fail(library_text(error));
  }
}

}  // namespace kelvarn_launcher::model

#include "kv_content/store.hpp"

#include "packs/text.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <set>

namespace kv_content::store {
namespace {

using Json = nlohmann::json;

constexpr std::size_t max_id = 40;

// The keys of an offer, in the order an offer written as an array gives them.
enum class Key : std::size_t { id, name, description, version, size, sha256, file, icon };
constexpr std::array<std::string_view, 8> key_names{"id",   "name",   "description", "version",
                                                    "size", "sha256", "file",        "icon"};

// The library's message without its "[json.exception.…] " tag.
std::string library_text(const std::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// The entries of an index: its "packs" array, also when the index is written
// as an array holding only that value.
kv_core::Result<const Json*> packs_of(const Json& document) {
  const Json* packs = nullptr;
  if (document.is_object()) {
    const auto found = document.find("packs");
    if (found == document.end()) return kv_core::fail(std::string("missing field `packs`"));
    packs = &*found;
  } else if (document.is_array()) {
    if (document.size() != 1)
      return kv_core::fail(fmt::format("an index written as an array holds 1 value, not {}", document.size()));
    packs = &document[0];
  } else {
    return kv_core::fail(std::string("the index is neither an object nor an array"));
  }
  if (!packs->is_array()) return kv_core::fail(std::string("`packs` is not an array"));
  return packs;
}

// An offer's fields as given, by key in an object or by place in an array.
// A field that is missing (and may not be) or of the wrong type reads as none.
class Entry {
 public:
  explicit Entry(const Json& entry) : entry_(entry) {}

  bool is_offer() const {
    // Written as an array, only the last key may be left off.
    return entry_.is_object() ||
           (entry_.is_array() && entry_.size() >= key_names.size() - 1 && entry_.size() <= key_names.size());
  }

  // The text of a key; `fallback` when the key is missing and may be.
  std::optional<std::string> text(Key key, std::optional<std::string_view> fallback = std::nullopt) const {
    const Json* value = at(key);
    if (!value) return fallback ? std::optional<std::string>(*fallback) : std::nullopt;
    if (!value->is_string()) return std::nullopt;
    return value->get<std::string>();
  }

  std::optional<std::uint64_t> count(Key key) const {
    const Json* value = at(key);
    if (!value || !value->is_number_unsigned()) return std::nullopt;
    return value->get<std::uint64_t>();
  }

 private:
  const Json* at(Key key) const {
    const auto place = static_cast<std::size_t>(key);
    if (entry_.is_array()) return place < entry_.size() ? &entry_[place] : nullptr;
    const auto found = entry_.find(key_names[place]);
    return found == entry_.end() ? nullptr : &*found;
  }

  const Json& entry_;
};

std::optional<Offer> read_offer(const Json& json) {
  const Entry entry(json);
  if (!entry.is_offer()) return std::nullopt;
  auto id = entry.text(Key::id);
  auto name = entry.text(Key::name);
  auto description = entry.text(Key::description, "");
  auto version = entry.text(Key::version);
  const auto size = entry.count(Key::size);
  auto sha256 = entry.text(Key::sha256);
  auto file = entry.text(Key::file);
  auto icon = entry.text(Key::icon, "");
  if (!id || !name || !description || !version || !size || !sha256 || !file || !icon) return std::nullopt;
  return Offer{std::move(*id), std::move(*name),   std::move(*description), std::move(*version),
               *size,          std::move(*sha256), std::move(*file),        std::move(*icon)};
}

// A path on the service that stays under it, or a full https address;
// nothing that could split into more words or lines.
bool is_file_acceptable(std::string_view file) {
  if (file.empty()) return false;
  for (const char32_t c : kv_core::unicode::chars(file)) {
    if (packs::is_control(c) || kv_core::unicode::is_whitespace(c)) return false;
  }
  if (file.starts_with("https://")) return true;
  return file.starts_with('/') && !file.starts_with("//") && file.find("..") == std::string_view::npos;
}

bool is_sha256(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

bool is_acceptable(const Offer& offer) {
  return is_file_acceptable(offer.file) && is_pack_id(offer.id) && offer.size >= 1 && offer.size <= max_pack_size &&
         is_sha256(offer.sha256);
}

}  // namespace

bool is_pack_id(std::string_view id) {
  return !id.empty() && id.size() <= max_id && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
  });
}

kv_core::Result<std::vector<Offer>> parse_index(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& error) {
    return kv_core::fail(fmt::format("The pack list could not be read: {}", library_text(error)));
  }
  const auto packs = packs_of(document);
  if (!packs) return kv_core::fail(fmt::format("The pack list could not be read: {}", packs.error()));

  std::vector<Offer> offers;
  std::set<std::string, std::less<>> ids;
  const std::size_t examined = std::min((*packs)->size(), max_offers);
  for (std::size_t at = 0; at < examined; ++at) {
    auto offer = read_offer((**packs)[at]);
    if (!offer || !is_acceptable(*offer) || ids.contains(offer->id)) continue;
    ids.insert(offer->id);
    offer->name = packs::clean(offer->name, packs::max_name);
    offer->description = packs::clean(offer->description, packs::max_description);
    offer->version = packs::clean(offer->version, packs::max_version);
    std::transform(offer->sha256.begin(), offer->sha256.end(), offer->sha256.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; });
    offers.push_back(std::move(*offer));
  }
  return offers;
}

}  // namespace kv_content::store

// The current language, shared by every thread, and the per-thread cache
// that makes a text drawn every frame cost one hash probe.
//
// lang::install publishes a new catalog under the write lock, then bumps the
// generation, then the English flag. Translating threads read only the flag
// and the generation (no lock) and take the read lock when the generation
// has moved, to copy the new catalog and empty their cache.

#include "kv_core/lang.hpp"
#include "kv_core/log.hpp"

#include "lang/misses.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace kv_core::lang {
namespace {

constexpr log::Logger logger{"kv_core::lang"};

// A full cache is emptied before the next new text goes in.
constexpr std::size_t max_cached = 6000;
constexpr std::size_t logged_warnings = 8;

constinit std::atomic<bool> english{true};
constinit std::atomic<std::uint64_t> generation{1};

struct Current {
  std::shared_mutex lock;
  Lang lang;
  std::shared_ptr<const Catalog> catalog;

  std::mutex base_mutex;
  std::optional<std::filesystem::path> base;
};

Current& current_state() {
  // Never destroyed: a job thread may still translate while the process exits.
  static Current* const state = new Current;
  return *state;
}

struct ThreadState {
  std::uint64_t generation = 0;
  std::shared_ptr<const Catalog> catalog;
  // Null for a text that has no translation.
  StringMap<std::shared_ptr<const std::string>> cache;
};

ThreadState& refreshed_thread_state() {
  thread_local ThreadState state;
  const std::uint64_t now = generation.load(std::memory_order_acquire);
  if (state.generation != now) {
    Current& current = current_state();
    {
      std::shared_lock lock(current.lock);
      state.catalog = current.catalog;
    }
    state.cache.clear();
    state.generation = now;
  }
  return state;
}

bool is_marked(std::string_view text) { return text.starts_with(mark); }

std::string marked(std::string_view text) {
  std::string out;
  out.reserve(mark.size() + text.size());
  out.append(mark).append(text);
  return out;
}

}  // namespace

Text tr(std::string_view text) {
  if (!english.load(std::memory_order_acquire) && text.size() >= 2 && text.size() <= max_translated_size &&
      !is_marked(text))
    return translate(text);
  return Text(text);
}

Text translate(std::string_view text) {
  ThreadState& state = refreshed_thread_state();
  if (const auto cached = state.cache.find(text); cached != state.cache.end())
    return cached->second ? Text(cached->second) : Text(text);
  if (!state.catalog) return Text(text);

  std::shared_ptr<const std::string> translation;
  if (text.size() <= max_translated_size) {
    auto found = state.catalog->get(text);
    if (found && *found != text) translation = std::make_shared<const std::string>(std::move(*found));
  }
  if (!translation)
    if (MissesLog* misses = misses_log()) misses->record(text);

  if (state.cache.size() >= max_cached) state.cache.clear();
  state.cache.emplace(text, translation);
  return translation ? Text(std::move(translation)) : Text(text);
}

std::string_view own_mark(std::string_view text) {
  return english.load(std::memory_order_acquire) || is_marked(text) ? std::string_view() : mark;
}

std::string_view given_mark(std::string_view name) {
  if (own_mark(name).empty()) return {};
  const ThreadState& state = refreshed_thread_state();
  return state.catalog && state.catalog->given_names.contains(name) ? std::string_view() : mark;
}

std::string own(std::string text) { return own_mark(text).empty() ? text : marked(text); }

std::string verbatim(std::string_view text) { return marked(text); }

std::string given(std::string name) { return given_mark(name).empty() ? name : marked(name); }

void init(const std::filesystem::path& folder) {
  Current& state = current_state();
  std::lock_guard lock(state.base_mutex);
  state.base = folder;
}

LoadReport set(Lang lang) {
  Current& state = current_state();
  std::optional<std::filesystem::path> base;
  {
    std::lock_guard lock(state.base_mutex);
    base = state.base;
  }
  if (!base || lang == Lang::en) {
    install(lang, {});
    return {};
  }

  Loaded loaded = load(*base, lang);
  const std::vector<std::string>& warnings = loaded.report.warnings;
  for (std::size_t i = 0; i < std::min(warnings.size(), logged_warnings); ++i)
    logger.warn("language {}: {}", lang.code(), warnings[i]);
  install(lang, std::move(loaded.catalog));
  return std::move(loaded.report);
}

void install(Lang lang, Catalog catalog) {
  const bool translates = lang != Lang::en && (!catalog.exact.empty() || !catalog.patterns.empty());
  std::shared_ptr<const Catalog> shared = translates ? std::make_shared<const Catalog>(std::move(catalog)) : nullptr;
  Current& state = current_state();
  {
    std::unique_lock lock(state.lock);
    state.lang = lang;
    // The old catalog lives on in the threads that still hold it, until they refresh.
    std::swap(state.catalog, shared);
  }
  generation.fetch_add(1, std::memory_order_acq_rel);
  english.store(lang == Lang::en);
}

Lang current() {
  Current& state = current_state();
  std::shared_lock lock(state.lock);
  return state.lang;
}

std::uint64_t catalog_generation() { return generation.load(std::memory_order_acquire); }

}  // namespace kv_core::lang

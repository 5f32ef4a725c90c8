#pragma once

// Errors travel as values: a function that can fail returns Result<T, E>,
// holding either its value or the error. The error is a plain value too,
// by default the text a caller shows or logs.
//
//   Result<int> parse(std::string_view s) {
//     if (s.empty()) return kv_core::fail("empty");
//     return 42;
//   }

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kv_core {

// An error on its way into a Result; made by fail().
template <class E>
struct Failure {
  E error;
};

template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

namespace detail {
template <class T>
inline constexpr bool is_failure = false;
template <class E>
inline constexpr bool is_failure<Failure<E>> = true;

[[noreturn]] inline void bad_result_access() { std::abort(); }
}  // namespace detail

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  template <class U = T>
    requires std::is_constructible_v<T, U&&> &&
             (!detail::is_failure<std::remove_cvref_t<U>>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}

  template <class F>
    requires std::is_constructible_v<E, F&&>
  Result(Failure<F> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return check_value(), std::get<0>(state_); }
  const T& value() const& { return check_value(), std::get<0>(state_); }
  T&& value() && { return check_value(), std::get<0>(std::move(state_)); }

  E& error() & { return check_error(), std::get<1>(state_); }
  const E& error() const& { return check_error(), std::get<1>(state_); }
  E&& error() && { return check_error(), std::get<1>(std::move(state_)); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  void check_value() const {
    if (!has_value()) detail::bad_result_access();
  }
  void check_error() const {
    if (has_value()) detail::bad_result_access();
  }

  std::variant<T, E> state_;
};

// A result that carries no value: success, or an error.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;

  template <class F>
    requires std::is_constructible_v<E, F&&>
  Result(Failure<F> failure) : error_(std::move(failure.error)) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  E& error() & { return check_error(), *error_; }
  const E& error() const& { return check_error(), *error_; }
  E&& error() && { return check_error(), std::move(*error_); }

 private:
  void check_error() const {
    if (!error_) detail::bad_result_access();
  }

  std::optional<E> error_;
};

using Status = Result<void>;

}  // namespace kv_core

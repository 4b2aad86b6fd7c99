// What an operation that can fail hands back: its value, or one line saying why there is
// none. `Result<void>` is a success or that line alone.
//   Result<Profile> p = LoadProfile(path);
//   if (!p) Report(p.Error());
// Plain value: any thread.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kw {

// The failure a Result is made from: `return Failure{"perfil.json: is not an object"};`.
struct Failure {
  std::string error;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}                  // NOLINT: a value converts
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}  // NOLINT: so does a failure

  bool HasValue() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return HasValue(); }

  // Only with a value.
  T& operator*() & { return Get(); }
  const T& operator*() const& { return Get(); }
  T&& operator*() && { return std::move(Get()); }
  T* operator->() { return &Get(); }
  const T* operator->() const { return &Get(); }

  // Only without a value: one line, never empty.
  const std::string& Error() const {
    assert(!HasValue());
    return std::get<1>(state_);
  }

 private:
  T& Get() {
    assert(HasValue());
    return std::get<0>(state_);
  }
  const T& Get() const {
    assert(HasValue());
    return std::get<0>(state_);
  }

  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.error)) {}  // NOLINT: a failure converts

  bool HasValue() const noexcept { return !error_; }
  explicit operator bool() const noexcept { return HasValue(); }

  // Only on failure.
  const std::string& Error() const {
    assert(!HasValue());
    return *error_;
  }

 private:
  std::optional<std::string> error_;
};

}  // namespace kw

#pragma once
// What an operation gives back: its value (or, for a Status, nothing) on success, else one
// error text. There is deliberately no conversion to bool: a call site says ok() or error(),
// and a result cannot be dropped unread: one the caller cannot pass on goes to standard error.
#include <string>
#include <utility>
#include <variant>

namespace kalvo::fw {

struct Error {
  std::string text;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  using value_type = T;

  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : outcome_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return outcome_.index() == 0; }
  T& value() & { return std::get<0>(outcome_); }
  const T& value() const& { return std::get<0>(outcome_); }
  T&& value() && { return std::get<0>(std::move(outcome_)); }
  const std::string& error() const { return std::get<1>(outcome_).text; }

 private:
  std::variant<T, Error> outcome_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.text)), failed_(true) {}

  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

// Success with nothing to give back, or the error text.
using Status = Result<void>;
inline Status ok() { return Status(); }

}  // namespace kalvo::fw

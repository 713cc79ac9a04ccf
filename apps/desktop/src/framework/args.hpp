#pragma once
// The one strict reader of a page call's arguments, for the framework's own commands and the
// shell's: parameters are read in their declared order and the first that fails rejects the
// call, in the decoder's words ("invalid args `height` for command `panel_resize`: invalid
// type: string \"300\", expected f64").
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "invocation.hpp"
#include "json_decode.hpp"
#include "result.hpp"

namespace kalvo::fw {

class Args {
 public:
  // `command` is the name the texts give: the shell's name, or a framework command's own name
  // without its group.
  Args(std::string_view command, const Invocation& call) : command_(command), call_(call) {}

  // A required key read by `decode`, whose error text is the reason. Arguments that are not
  // an object count as a missing key; a null value is a value of the wrong type.
  template <typename T>
  Result<T> required(std::string_view key, Result<T> (*decode)(const Json&)) const {
    auto found = find(key, true);
    if (!found.ok()) return Error{found.error()};
    auto decoded = decode(*found.value());
    if (!decoded.ok()) return Error{invalid(key, decoded.error())};
    return decoded;
  }
  // Missing, null, or arguments that are not an object: nothing. Any string is taken.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  // Missing, null, or arguments that are not an object: nothing. Any other value is taken.
  Result<std::optional<Json>> optional_json(std::string_view key) const;
  // Missing, null, or arguments that are not an object: nothing; else a number.
  Result<std::optional<double>> optional_number(std::string_view key) const;

  const Invocation& call() const { return call_; }

 private:
  // The key's value; nullptr when an optional key is absent.
  Result<const Json*> find(std::string_view key, bool required) const;
  std::string invalid(std::string_view key, const std::string& reason) const;

  std::string command_;
  const Invocation& call_;
};

// Readers of one parameter each, for decode_args.
namespace arg {
inline auto text(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.required(key, decode::text); };
}
inline auto number(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.required(key, decode::f64); };
}
inline auto boolean(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.required(key, decode::boolean); };
}
template <typename T>
auto record(std::string key, Result<T> (*decode)(const Json&)) {
  return [key = std::move(key), decode](const Args& args) { return args.required(key, decode); };
}
inline auto optional_text(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.optional_text(key); };
}
inline auto optional_json(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.optional_json(key); };
}
inline auto optional_number(std::string key) {
  return [key = std::move(key)](const Args& args) { return args.optional_number(key); };
}
// The call itself, for a body that needs the calling window; never fails.
inline auto call() {
  return [](const Args& args) { return Result<std::reference_wrapper<const Invocation>>(std::cref(args.call())); };
}
}  // namespace arg

template <typename Read>
using ArgValue = typename std::invoke_result_t<const Read&, const Args&>::value_type;

// Every parameter's value in order, or the rejection text of the first that fails; the
// readers after a failure do not run.
template <typename... Reads>
Result<std::tuple<ArgValue<Reads>...>> decode_args(std::string_view command, const Invocation& call,
                                                   const Reads&... reads) {
  const Args args(command, call);
  std::optional<Error> failed;
  [[maybe_unused]] auto read_one = [&](const auto& read) {
    using Value = ArgValue<std::decay_t<decltype(read)>>;
    if (failed) return std::optional<Value>();
    auto result = read(args);
    if (!result.ok()) {
      failed = Error{result.error()};
      return std::optional<Value>();
    }
    return std::optional<Value>(std::move(result).value());
  };
  // A braced list runs its elements left to right.
  std::tuple<std::optional<ArgValue<Reads>>...> values{read_one(reads)...};
  if (failed) return *failed;
  return std::apply([](auto&&... value) { return std::tuple<ArgValue<Reads>...>(std::move(*value)...); },
                    std::move(values));
}

}  // namespace kalvo::fw

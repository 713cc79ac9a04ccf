/*
 * Looks up one key in a call's JSON arguments and turns every failure into the one text "invalid
 * args `key` for command `name`: reason"; the optional readers share find and treat a missing key
 * and a null value alike.
 */
#include "args.hpp"

namespace kalvo::fw {

std::string Args::invalid(std::string_view key, const std::string& reason) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason;
}

Result<const Json*> Args::find(std::string_view key, bool required) const {
  const std::string name(key);
  // A bytes payload fails even for an optional key, because there is no object to look in.
  if (std::holds_alternative<Bytes>(call_.payload))
    return Error{invalid(
        key, "command " + command_ + " expected a value for key " + name + " but the IPC call used a bytes payload")};
  const Json& args = std::get<Json>(call_.payload);
  const Json* value = nullptr;
  // Arguments that are not an object leave value null, so a required key reports missing and an
  // optional one gives nothing.
  if (args.is_object()) {
    auto it = args.find(name);
    if (it != args.end()) value = &*it;
  }
  // Only absence fails here; a present null is returned as a value for the decoder to reject.
  if (!value && required) return Error{invalid(key, "command " + command_ + " missing required key " + name)};
  return value;
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key) const {
  auto found = find(key, false);
  if (!found.ok()) return Error{found.error()};
  const Json* value = found.value();
  if (!value || value->is_null()) return std::optional<std::string>();
  // Any non-string, such as 5, is rejected with the decoder's type wording.
  if (!value->is_string()) return Error{invalid(key, decode::invalid_type(*value, "a string"))};
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<Json>> Args::optional_json(std::string_view key) const {
  auto found = find(key, false);
  if (!found.ok()) return Error{found.error()};
  const Json* value = found.value();
  if (!value || value->is_null()) return std::optional<Json>();
  return std::optional<Json>(*value);
}

Result<std::optional<double>> Args::optional_number(std::string_view key) const {
  auto found = find(key, false);
  if (!found.ok()) return Error{found.error()};
  const Json* value = found.value();
  if (!value || value->is_null()) return std::optional<double>();
  // The check and its wording come from decode::f64, giving reasons like "invalid type: string
  // \"300\", expected f64".
  auto number = decode::f64(*value);
  if (!number.ok()) return Error{invalid(key, number.error())};
  return std::optional<double>(number.value());
}

}  // namespace kalvo::fw

#pragma once
// Strict reading of page arguments, with the JSON decoder's own wording for what failed:
// `invalid type: string "300", expected f64`, `missing field `id``, ...
#include <cstdint>
#include <string>

#include "json.hpp"
#include "result.hpp"

namespace kalvo::fw::decode {

// What a value is, as the decoder names it: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"a\"", "sequence", "map".
std::string unexpected(const Json& value);
std::string invalid_type(const Json& value, const std::string& expected);
std::string invalid_value(const Json& value, const std::string& expected);
std::string missing_field(const std::string& field);
std::string invalid_length(size_t length, const std::string& expected);

Result<std::string> text(const Json& value);  // expected "a string"
Result<bool> boolean(const Json& value);      // expected "a boolean"
Result<double> f64(const Json& value);        // any number; expected "f64"
Result<uint32_t> u32(const Json& value);      // non-negative integer up to 2^32-1; expected "u32"

}  // namespace kalvo::fw::decode

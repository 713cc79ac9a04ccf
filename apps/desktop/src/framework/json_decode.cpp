/*
 * Type checks for JSON arguments that report failures as text. unexpected describes the offending
 * value, the invalid_* builders wrap it with what was expected, and text, boolean, f64 and u32
 * return a Result carrying either the value or such an Error.
 */
#include "json_decode.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kalvo::fw::decode {

namespace {

// A float as the decoder prints it: shortest round-trip digits, always with a decimal point.
std::string float_text(double v) {
  char buf[512];
  // Fixed notation gives plain digits: 1.5 prints "1.5" and 1e20 prints 21 digits. The buffer is
  // large enough for the longest fixed form of a double. On failure the text is empty.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string out(buf, ec == std::errc() ? end : buf);
  // A whole value such as 3.0 prints "3" and becomes "3.0". "nan" and "inf" are left without a
  // decimal point.
  if (std::isfinite(v) && out.find('.') == std::string::npos) out += ".0";
  return out;
}

// A string in debug form: quoted, with \" \\ \n \r \t \0 and \u{..} for other controls.
std::string debug_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string unexpected(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // The library stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is read at its own width.
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + debug_string(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    // This covers the remaining value kinds, such as discarded or binary values.
    default: return "unit value";
  }
}

std::string invalid_type(const Json& value, const std::string& expected) {
  return "invalid type: " + unexpected(value) + ", expected " + expected;
}
std::string invalid_value(const Json& value, const std::string& expected) {
  return "invalid value: " + unexpected(value) + ", expected " + expected;
}
std::string missing_field(const std::string& field) { return "missing field `" + field + "`"; }
std::string invalid_length(size_t length, const std::string& expected) {
  return "invalid length " + std::to_string(length) + ", expected " + expected;
}

Result<std::string> text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return Error{invalid_type(value, "a string")};
}

Result<bool> boolean(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  return Error{invalid_type(value, "a boolean")};
}

Result<double> f64(const Json& value) {
  if (value.is_number()) return value.get<double>();
  return Error{invalid_type(value, "f64")};
}

Result<uint32_t> u32(const Json& value) {
  // The unsigned case comes first because the library's integer test is true for unsigned values
  // too. Reading them as unsigned keeps values above the signed 64-bit maximum exact.
  if (value.is_number_unsigned()) {
    uint64_t v = value.get<uint64_t>();
    if (v <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(v);
    // 4294967296 gives "invalid value: integer `4294967296`, expected u32": the type is right but
    // the value is out of range.
    return Error{invalid_value(value, "u32")};
  }
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    // -1 fails here with an invalid value. A float such as 1.0 falls through to an invalid type
    // error.
    if (v >= 0 && v <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(v);
    return Error{invalid_value(value, "u32")};
  }
  return Error{invalid_type(value, "u32")};
}

}  // namespace kalvo::fw::decode

/*
 * Reads UTF-8 one scalar at a time with strict validation and writes scalars back as UTF-8. Lossy
 * decoding and white-space trimming are both built on that reader, so next_scalar is the one place
 * where ill-formed bytes become U+FFFD.
 */
#include "unicode_text.hpp"

namespace kalvo {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t next_scalar(std::string_view text, size_t& pos) {
  constexpr char32_t kReplacement = 0xFFFD;
  // Precondition: pos < text.size(). The lead byte is consumed even when it proves invalid, so
  // every call moves pos forward.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  size_t follow = 0;
  char32_t scalar = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1, scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow = 2, scalar = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow = 3, scalar = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0 and C1 (which could only be overlong) and F5 and above all end
    // up here as one replacement per byte.
    return kReplacement;
  }
  for (size_t i = 0; i < follow; ++i) {
    if (pos >= text.size()) return kReplacement;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < low || byte > high) return kReplacement;  // this byte starts the next scalar
    // Only the first continuation byte has a narrowed range; the later ones may be anything from
    // 80 to BF.
    low = 0x80, high = 0xBF;
    // E2 80 94 traced: the lead leaves 0x2, then 0x80 after the first follow byte, then 0x2014
    // after the second.
    scalar = (scalar << 6) | (byte & 0x3F);
    ++pos;
  }
  return scalar;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  // The reserve is exact for valid input; each replacement writes three bytes, so bad input can
  // still grow the string.
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) append_utf8(out, next_scalar(bytes, pos));
  return out;
}

std::string trim_white_space(std::string_view text) {
  size_t begin = text.size(), end = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // White-space scalars move neither bound, so end stops after the last other scalar: "  a b "
    // gives begin 2, end 5, and the result "a b".
    if (is_white_space(next_scalar(text, pos))) continue;
    if (begin == text.size()) begin = start;
    end = pos;
  }
  // Empty or all-white input leaves begin at size and end at 0, which gives an empty string.
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace kalvo

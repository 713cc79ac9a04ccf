/*
 * Checks and decodes UTF-8 for the helpers in utf8.hpp, all built on decode(), which reads one
 * scalar at an index and reports how many bytes it took. valid_utf8 skips eight ASCII bytes at a
 * time. lossy_utf8 and next_scalar turn each failure into U+FFFD and consume the length decode
 * reports. trim_unicode_whitespace walks forward with decode and backward with previous_start.
 */
#include "utf8.hpp"

#include <cstdint>
#include <cstring>

namespace kalvo {
namespace {

struct Decoded {
  char32_t code_point;
  size_t length;  // bytes taken; on failure the maximal valid prefix, at least 1
  bool ok;
};

// The well-formed byte sequences of the Unicode standard (table 3-7).
Decoded decode(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  size_t need;
  uint8_t low = 0x80, high = 0xBF;
  char32_t cp;
  // Lead bytes outside these ranges, including 0xC0, 0xC1, 0xF5 and above, and stray continuation
  // bytes, fail with length 1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F;
    // Only the first continuation byte gets a narrowed range; the loop resets it to 0x80..0xBF
    // after that byte.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 1, false};
  }
  for (size_t k = 1; k <= need; ++k) {
    // Text cut short fails with the bytes present, e.g. 0xE2 0x82 at the end gives length 2.
    if (i + k >= s.size()) return {0, k, false};
    uint8_t b = byte(i + k);
    // Failing with length k leaves the bad byte unconsumed, so it is decoded on its own next.
    if (b < low || b > high) return {0, k, false};
    low = 0x80, high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

// memcpy avoids an unaligned load; true when no byte of the eight has its top bit set. The caller
// ensures eight bytes remain.
bool all_ascii(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

// The start of the code point that ends just before `end`.
size_t previous_start(std::string_view s, size_t end) {
  // Steps back over bytes whose top bits are 10, stopping at index 0; `end` must be above 0.
  size_t i = end - 1;
  while (i > 0 && (static_cast<uint8_t>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t next_scalar(std::string_view text, size_t& pos) {
  Decoded d = decode(text, pos);
  pos += d.length;
  return d.ok ? d.code_point : 0xFFFD;
}

// The value's range picks the 1- to 4-byte form, e.g. 0xE9 is below 0x800 and takes two bytes.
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

bool valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (i + 8 <= bytes.size() && all_ascii(bytes.data() + i)) {
      i += 8;
      continue;
    }
    Decoded d = decode(bytes, i);
    if (!d.ok) return false;
    i += d.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    Decoded d = decode(bytes, i);
    if (d.ok)
      out.append(bytes.substr(i, d.length));
    else
      out.append("\xEF\xBF\xBD");
    i += d.length;
  }
  return out;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    Decoded d = decode(text, begin);
    // Leading trim also stops at the first ill-formed sequence.
    if (!d.ok || !is_white_space(d.code_point)) break;
    begin += d.length;
  }
  size_t end = text.size();
  while (end > begin) {
    size_t start = previous_start(text, end);
    Decoded d = decode(text, start);
    // start + d.length != end catches a sequence that does not end exactly at `end`, such as a
    // trailing stray continuation byte, which stops trimming.
    if (!d.ok || start + d.length != end || !is_white_space(d.code_point)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace kalvo

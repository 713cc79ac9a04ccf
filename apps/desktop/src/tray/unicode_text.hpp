#pragma once
// UTF-8 read as Unicode scalar values, and the White_Space property.
#include <string>
#include <string_view>

namespace kalvo {

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c);

// The scalar at `pos`, advancing `pos` past it. An ill-formed sequence gives U+FFFD and
// advances past its maximal invalid subpart (at least one byte).
char32_t next_scalar(std::string_view text, size_t& pos);

void append_utf8(std::string& out, char32_t c);

// Each ill-formed sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// Leading and trailing white space removed.
std::string trim_white_space(std::string_view text);

}  // namespace kalvo

#pragma once
// UTF-8 for every text that comes from outside: validity, lossy decoding, scalar values and
// the Unicode White_Space property.
#include <string>
#include <string_view>

namespace kalvo {

bool valid_utf8(std::string_view bytes);
// Every ill-formed sequence (its maximal valid prefix, or one byte) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);
// Drops Unicode White_Space from both ends of valid UTF-8.
std::string_view trim_unicode_whitespace(std::string_view text);

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c);
// The scalar at `pos`, advancing `pos` past it. An ill-formed sequence gives U+FFFD and
// advances past its maximal valid prefix (at least one byte).
char32_t next_scalar(std::string_view text, size_t& pos);
void append_utf8(std::string& out, char32_t c);

}  // namespace kalvo

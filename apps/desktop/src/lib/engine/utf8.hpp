#pragma once
// UTF-8 checks for the engine's output: validity, lossy decoding, Unicode white space.
#include <string>
#include <string_view>

namespace kalvo {

bool valid_utf8(std::string_view bytes);
// Every ill-formed sequence (its maximal valid prefix, or one byte) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);
// Drops Unicode White_Space from both ends of valid UTF-8.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace kalvo

#pragma once
#include <string>
#include <string_view>

namespace kalvo {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text);
// Each invalid sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace kalvo

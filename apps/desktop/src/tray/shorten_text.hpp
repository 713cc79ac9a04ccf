#pragma once
#include <cstddef>
#include <string>

namespace kalvo {

// White-space runs become one space (none at the ends); a text longer than n scalar
// values keeps its first n - 1 and ends with "…".
std::string shorten_text(const std::string& text, size_t n);

}  // namespace kalvo

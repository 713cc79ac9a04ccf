#pragma once
#include <string>

namespace kalvo {

// One line on standard error, "kalvo: " and the text: how the shell reports what failed.
void write_error_line(const std::string& text);

}  // namespace kalvo

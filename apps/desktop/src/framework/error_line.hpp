#pragma once
#include <string>

namespace kalvo::fw {

// One line on standard error, "kalvo: " and the text: how the shell reports a failure it
// cannot hand to a caller.
void write_error_line(const std::string& text);

}  // namespace kalvo::fw

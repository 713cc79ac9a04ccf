#pragma once
// The operating system's words for an error number: "<description> (os error N)".
#include <string>

namespace kalvo {

std::string os_error_text(int error_number);

}  // namespace kalvo

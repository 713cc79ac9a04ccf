#include "os_error.hpp"

#include <cstring>

namespace kalvo {

std::string os_error_text(int error_number) {
  char buffer[256];
  // The GNU variant returns the text, in the buffer or a static one.
  const char* description = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace kalvo

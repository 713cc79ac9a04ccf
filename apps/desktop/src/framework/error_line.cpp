#include "error_line.hpp"

#include <cstdio>

namespace kalvo::fw {

void write_error_line(const std::string& text) {
  std::fputs(("kalvo: " + text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace kalvo::fw

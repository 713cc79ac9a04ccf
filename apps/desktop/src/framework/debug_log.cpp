/*
 * Reads KALVO_LOG on every call and writes a prefixed line to standard error only when its comma
 * list names the kind or "all".
 */
#include "debug_log.hpp"

#include <cstdlib>

#include "error_line.hpp"

namespace kalvo::fw {

bool log_asks_for(std::string_view kinds, std::string_view kind) {
  while (!kinds.empty()) {
    const auto comma = kinds.find(',');
    const auto one = kinds.substr(0, comma);
    // Elements must match exactly: "emit,held" asks for "held", but " held" with a space does not.
    if (one == kind || one == "all") return true;
    if (comma == std::string_view::npos) break;
    kinds.remove_prefix(comma + 1);
  }
  return false;
}

void debug_line(std::string_view kind, const std::string& text) {
  const char* kinds = std::getenv("KALVO_LOG");
  if (kinds && log_asks_for(kinds, kind)) write_error_line(std::string(kind) + ": " + text);
}

}  // namespace kalvo::fw

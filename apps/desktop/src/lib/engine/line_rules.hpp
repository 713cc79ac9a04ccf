#pragma once
// How one message becomes engine input, and what the relay does with one output line.
#include <string>
#include <string_view>

namespace kalvo {

// Carriage returns and line feeds become one space each; one line feed ends the message.
std::string engine_message(std::string_view line);

struct RelayStep {
  enum class Kind { Relay, Skip, End };
  Kind kind;
  std::string_view text;  // for Relay: the line without its terminator, not trimmed
};

// `raw` is one line as read, with its line feed when it had one. Invalid UTF-8 ends the
// relay; a line feed and one carriage return before it are dropped; blank lines are skipped.
RelayStep relay_step(std::string_view raw);

}  // namespace kalvo

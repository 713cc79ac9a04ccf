/*
 * Turns one page message into a single engine input line, and sorts each output line into relayed,
 * skipped when blank, or ending the relay when it is not valid UTF-8.
 */
#include "line_rules.hpp"

#include "framework/utf8.hpp"

namespace kalvo {

std::string engine_message(std::string_view line) {
  std::string text(line);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  text.push_back('\n');
  return text;
}

RelayStep relay_step(std::string_view raw) {
  if (!valid_utf8(raw)) return {RelayStep::Kind::End, {}};
  std::string_view text = raw;
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
    // Only one "\r" directly before the "\n" is dropped: "a\r\r\n" relays "a\r".
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  if (trim_unicode_whitespace(text).empty()) return {RelayStep::Kind::Skip, {}};
  return {RelayStep::Kind::Relay, text};
}

}  // namespace kalvo

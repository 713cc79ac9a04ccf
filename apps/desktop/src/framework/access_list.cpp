/*
 * Checks a window's call against exact window labels and command names, checks links against
 * wildcard patterns with a one-backtrack glob matcher, and builds the three refusal texts.
 */
#include "access_list.hpp"

namespace kalvo::fw {

bool glob_match(const std::string& pattern, const std::string& text) {
  // Iterative wildcard match with one backtrack point: linear in practice.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  // After a mismatch past a star, the star is retried one character further on: for "a*c" against
  // "abbc", mark moves from 1 to 3 before the final 'c' lines up.
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool AccessList::allows(const std::string& window_label, const std::string& command) const {
  // Label and command are checked independently; both must be listed.
  return windows.count(window_label) > 0 && commands.count(command) > 0;
}

bool AccessList::may_open(const std::string& url) const {
  for (const auto& pattern : open_scope)
    if (glob_match(pattern, url)) return true;
  return false;
}

std::string not_allowed_text(const std::string& command) { return "Command " + command + " not allowed by ACL"; }
std::string not_found_text(const std::string& command) { return "Command " + command + " not found"; }
std::string cannot_open_text(const std::string& url) { return "Not allowed to open url " + url; }

}  // namespace kalvo::fw

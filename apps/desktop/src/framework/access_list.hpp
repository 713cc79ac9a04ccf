#pragma once
// Which framework and facility commands the app's windows may call, and where the link
// opener may go. The shell's own commands are not on the list.
#include <set>
#include <string>
#include <vector>

namespace kalvo::fw {

struct AccessList {
  std::set<std::string> windows;        // exact labels
  std::set<std::string> commands;       // "group|command"
  std::vector<std::string> open_scope;  // "*" matches any run of characters

  bool allows(const std::string& window_label, const std::string& command) const;
  bool may_open(const std::string& url) const;
};

// "*" stands for any run of characters; everything else matches itself.
bool glob_match(const std::string& pattern, const std::string& text);

std::string not_allowed_text(const std::string& command);  // "Command X not allowed by ACL"
std::string not_found_text(const std::string& command);    // "Command X not found"
std::string cannot_open_text(const std::string& url);      // "Not allowed to open url X"

}  // namespace kalvo::fw

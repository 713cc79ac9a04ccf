#pragma once
// Pure parts of start at login: the XDG autostart entry's text.
#include <string>

namespace kalvo::fw::gtk {

// One Exec argument per the desktop entry rules: always quoted, with ", `, $ and \ escaped
// inside the quotes, % doubled (field codes), then the string-value escapes applied on top
// (so a backslash ends up as four).
inline std::string quote_exec_argument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// A string value on one line: the value escapes, leading space kept with \s.
inline std::string escape_entry_value(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string autostart_entry_text(const std::string& name, const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escape_entry_value(name) +
         "\n"
         "Exec=" +
         quote_exec_argument(executable) +
         " --hidden\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace kalvo::fw::gtk

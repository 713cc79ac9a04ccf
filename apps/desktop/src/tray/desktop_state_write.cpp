// Compact writing of the desktop state with the escapes of a JSON string, by hand so that
// the text is the same on every platform and needs no intermediate JSON value.
#include <cstdio>

#include "desktop_state.hpp"

namespace kalvo {

namespace {

void put_text(std::string& out, const std::string& text) {
  out += '"';
  for (char ch : text) {
    // The cast to unsigned keeps bytes from 0x80 upward from turning negative and falling into the
    // c < 0x20 branch.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          out += hex;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The key is written without escaping, and the only keys passed here are the fixed literals below.
void put_key(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

// Every key is written, in the order TeamMember declares its fields.
void put_member(std::string& out, const TeamMember& m) {
  out += '{';
  put_key(out, "id"), put_text(out, m.id), out += ',';
  put_key(out, "name"), put_text(out, m.name), out += ',';
  put_key(out, "state"), put_text(out, m.state), out += ',';
  put_key(out, "unread"), out += std::to_string(m.unread), out += ',';
  put_key(out, "background"), out += std::to_string(m.background), out += ',';
  put_key(out, "color"), put_text(out, m.color), out += ',';
  put_key(out, "status"), put_text(out, m.status);
  out += '}';
}

void put_approval(std::string& out, const PendingApproval& a) {
  out += '{';
  put_key(out, "id"), put_text(out, a.id), out += ',';
  put_key(out, "title"), put_text(out, a.title), out += ',';
  put_key(out, "question"), out += a.question ? "true" : "false";
  out += '}';
}

template <typename T>
void put_list(std::string& out, const std::vector<T>& list, void (*put)(std::string&, const T&)) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    put(out, list[i]);
  }
  out += ']';
}

}  // namespace

// The counts go through std::to_string as plain decimals, and an empty list writes [], so a
// default state becomes {"unread":0,"attention":0,"team":[],"approvals":[]}.
std::string serialize_desktop_state(const DesktopState& state) {
  std::string out = "{";
  put_key(out, "unread"), out += std::to_string(state.unread), out += ',';
  put_key(out, "attention"), out += std::to_string(state.attention), out += ',';
  put_key(out, "team"), put_list(out, state.team, put_member), out += ',';
  put_key(out, "approvals"), put_list(out, state.approvals, put_approval);
  out += '}';
  return out;
}

// Parses the text just built, so the value holds exactly the fields and values of the serialized
// string.
Json desktop_state_value(const DesktopState& state) { return Json::parse(serialize_desktop_state(state)); }

}  // namespace kalvo

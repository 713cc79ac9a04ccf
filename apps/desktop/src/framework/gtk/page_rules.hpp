#pragma once
// The rules of the app's own pages that need no widget: origins, the call message, the
// reply text, the event batch script and the channel guard script.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/invocation.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace kalvo::fw::gtk {

inline constexpr const char* kAppScheme = "kalvo";
inline constexpr const char* kAppOrigin = "kalvo://localhost";
inline constexpr const char* kChannel = "kalvo";

// "scheme://host[:port]" in lower case; empty for addresses that have no host.
std::optional<std::string> origin_of(std::string_view uri);
bool is_app_uri(std::string_view uri);
// "index.html?tray=1" -> "kalvo://localhost/index.html?tray=1".
std::string app_url(std::string_view relative);

// One page call as the channel guard posts it: {cmd, args, token} or {cmd, bytes, token}.
struct PageCall {
  std::string name;
  Payload payload;
  std::string token;
};
Result<PageCall> parse_page_call(const Json& message);

// {"ok": value} or {"err": value}; never throws (invalid UTF-8 is replaced).
std::string reply_text(bool ok, const Json& value);

using EventBatch = std::vector<std::pair<std::string, Json>>;
std::string delivery_script(const EventBatch& batch);

// Runs before the host object in the app's top frame only: every message posted through this
// frame's channel carries `token`, which no other frame can read, so the shell can tell the
// app's own top frame from any foreign frame that reaches the same handler.
std::string channel_guard_script(const std::string& token);
bool same_token(std::string_view a, std::string_view b);

}  // namespace kalvo::fw::gtk

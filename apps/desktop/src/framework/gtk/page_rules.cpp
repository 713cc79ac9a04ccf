/*
 * Holds the widget-free rules of the app's pages. These include parsing origins through GLib's
 * GUri, decoding a page call from its JSON message, and formatting replies with JSON. They also
 * include building the scripts that deliver events and that attach the frame token. It ends with a
 * token comparison that reads every byte.
 */
#include "page_rules.hpp"

#include <glib.h>

namespace kalvo::fw::gtk {

namespace {

// The dump is compact, keeps non-ASCII characters as they are and replaces invalid UTF-8 instead
// of throwing.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::optional<std::string> origin_of(std::string_view uri) {
  std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return std::nullopt;
  std::optional<std::string> origin;
  const char* host = g_uri_get_host(parsed);
  if (host && *host) {
    origin = lower(g_uri_get_scheme(parsed)) + "://" + lower(host);
    if (g_uri_get_port(parsed) > 0) *origin += ":" + std::to_string(g_uri_get_port(parsed));
  }
  g_uri_unref(parsed);
  return origin;
}

bool is_app_uri(std::string_view uri) {
  auto origin = origin_of(uri);
  return origin && *origin == kAppOrigin;
}

std::string app_url(std::string_view relative) {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(relative);
}

Result<PageCall> parse_page_call(const Json& message) {
  if (!message.is_object()) return Error{"pedido inválido"};
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Error{"pedido inválido"};
  PageCall call;
  call.name = cmd->get<std::string>();
  if (auto token = message.find("token"); token != message.end() && token->is_string())
    call.token = token->get<std::string>();
  // "bytes" takes precedence over "args", and a message with neither gets an empty object as its
  // payload.
  if (auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_string()) return Error{"pedido inválido"};
    gsize size = 0;
    guchar* data = g_base64_decode(bytes->get_ref<const std::string&>().c_str(), &size);
    Bytes raw;
    raw.data.assign(data, data + size);
    g_free(data);
    call.payload = std::move(raw);
  } else if (auto args = message.find("args"); args != message.end()) {
    call.payload = *args;
  } else {
    call.payload = Json::object();
  }
  return call;
}

std::string reply_text(bool ok, const Json& value) {
  Json answer = Json::object();
  answer[ok ? "ok" : "err"] = value;
  return dump(answer);
}

std::string delivery_script(const EventBatch& batch) {
  Json list = Json::array();
  for (const auto& [event, payload] : batch) list.push_back(Json::array({event, payload}));
  // Each event becomes an [event, payload] pair. The call does nothing while the page has not
  // defined the deliverer.
  return "window.__KALVO_DELIVER__ && window.__KALVO_DELIVER__(" + dump(list) + ");";
}

std::string channel_guard_script(const std::string& token) {
  return "(() => {\n"
         "  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers." +
         std::string(kChannel) +
         ";\n"
         "  if (!channel) return;\n"
         "  const post = channel.postMessage.bind(channel);\n"
         "  const token = " +
         dump(Json(token)) +
         ";\n"
         "  Object.defineProperty(channel, 'postMessage', {\n"
         "    value: (message) => post(Object.assign({}, message, { token })),\n"
         "  });\n"
         "})();\n";
}

bool same_token(std::string_view a, std::string_view b) {
  // Strings of different lengths and empty strings never match.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  // Every byte is compared without stopping at the first difference, so the loop always runs the
  // full length.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace kalvo::fw::gtk

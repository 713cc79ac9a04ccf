/*
 * Keeps an app's web view on its own pages. Through "decide-policy", it blocks foreign new windows
 * and foreign main-frame responses, and remembers foreign link clicks on the view. on_load then
 * stops any top-level load that starts outside the app origin and sends it to the opener only if
 * it matches the remembered click. Both signal handlers share one heap-allocated Opener.
 */
#include "navigation_policy.hpp"

#include "page_rules.hpp"

namespace kalvo::fw::gtk {

namespace {

using Opener = std::function<void(const std::string&)>;

bool goes_to_opener(const std::string& uri) {
  GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const std::string scheme = g_uri_get_scheme(parsed);
  g_uri_unref(parsed);
  // Only these four schemes are handed to the opener. An address that does not parse never is.
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

std::string request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

constexpr const char* kLinkClicked = "kalvo-link-clicked";

gboolean decide(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto& open_external = *static_cast<const Opener*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Frames of every origin come through here and nothing tells the top frame apart yet:
      // remember a foreign link click; the top-level load it starts is stopped below.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = request_uri(action);
      if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
          !is_app_uri(uri))
        g_object_set_data_full(G_OBJECT(view), kLinkClicked, g_strdup(uri.c_str()), g_free);
      // Navigations are allowed here, and the decision on top-level loads is left to on_load.
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = request_uri(action);
      // A new window is never opened in the app. Its address can only go out to the opener.
      webkit_policy_decision_ignore(decision);
      if (goes_to_opener(uri)) open_external(uri);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Subframe responses and subresources pass, while a foreign main document is refused even if
      // on_load did not stop it.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (is_app_uri(uri ? uri : "")) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  // FALSE leaves every other decision type to WebKit's default handling.
  return FALSE;
}

// Only top-level loads start here: a foreign one is stopped before anything of it arrives,
// and when a link click asked for it the address goes to the opener.
void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri ? uri : "";
  const char* clicked = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kLinkClicked));
  const bool was_clicked = clicked && address == clicked;
  // The mark is cleared on every load start, so a click is matched against the next top-level load
  // only.
  g_object_set_data(G_OBJECT(view), kLinkClicked, nullptr);
  if (is_app_uri(address)) return;
  webkit_web_view_stop_loading(view);
  if (was_clicked && goes_to_opener(address)) (*static_cast<const Opener*>(data))(address);
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, std::function<void(const std::string&)> open_external) {
  // The Opener is freed when the load-changed connection is destroyed. "decide-policy" uses the
  // same pointer and has no destroy notify of its own.
  auto* opener = new Opener(std::move(open_external));
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), opener);
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(on_load), opener,
      [](gpointer data, GClosure*) { delete static_cast<Opener*>(data); }, GConnectFlags(0));
}

}  // namespace kalvo::fw::gtk

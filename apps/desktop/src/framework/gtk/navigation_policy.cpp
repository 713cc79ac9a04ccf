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
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

std::string request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto& open_external = *static_cast<const Opener*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Frames of every origin come through here; only the response tells a top-level load.
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = request_uri(action);
      webkit_policy_decision_ignore(decision);
      if (goes_to_opener(uri)) open_external(uri);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (is_app_uri(uri ? uri : "")) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, std::function<void(const std::string&)> open_external) {
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(decide), new Opener(std::move(open_external)),
                        [](gpointer data, GClosure*) { delete static_cast<Opener*>(data); }, GConnectFlags(0));
}

}  // namespace kalvo::fw::gtk

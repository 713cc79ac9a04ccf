/*
 * Builds the app's single WebKit context with website data and cache kept under per-identifier
 * directories in the user's data and cache dirs. The app scheme is registered as secure and
 * CORS-enabled and served by serve_app_file from the shared AssetTable. When automation is
 * enabled, on_automation_started gives each session the product name and version and a way to get
 * a view. The heap data passed to the scheme and to the signal are freed by the destroy notifiers
 * they are registered with.
 */
#include "web_context.hpp"

#include "page_rules.hpp"

namespace kalvo::fw::gtk {

namespace {

struct SchemeData {
  std::shared_ptr<const AssetTable> assets;
};

// Only URIs accepted by is_app_uri are looked up; any other URI, or a path the table has no answer
// for, finishes the request with a not-found error.
void serve_app_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const SchemeData*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<AssetResponse> answer;
  if (is_app_uri(uri ? uri : "")) answer = scheme->assets->answer(webkit_uri_scheme_request_get_path(request));
  if (!answer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "ficheiro não encontrado");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The body moves onto the heap and the GBytes owns it, deleting it with the last reference, so
  // the stream may outlive this call.
  auto* body = new std::vector<uint8_t>(std::move(answer->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owned) { delete static_cast<std::vector<uint8_t>*>(owned); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, answer->content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

struct AutomationData {
  std::string product_name;
  std::string version;
  std::function<WebKitWebView*()> view;
};

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* automation = static_cast<AutomationData*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, automation->product_name.c_str());
  guint64 major = 0, minor = 0, micro = 0;
  gchar** parts = g_strsplit(automation->version.c_str(), ".", 3);
  for (int i = 0; parts[i]; ++i) (i == 0 ? major : i == 1 ? minor : micro) = g_ascii_strtoull(parts[i], nullptr, 10);
  g_strfreev(parts);
  webkit_application_info_set_version(info, guint64(major), guint64(minor), guint64(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                     // Called for each browsing context the session asks for; automation_view may
                     // answer null.
                     return static_cast<AutomationData*>(data)->view();
                   }),
                   automation);
}

// Joins base and identifier with the platform separator, e.g. base "/data" and "app" give
// "/data/app".
std::string user_dir(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

}  // namespace

WebKitWebContext* make_web_context(WebContextOptions options) {
  const std::string data_dir = user_dir(g_get_user_data_dir(), options.identifier);
  const std::string cache_dir = user_dir(g_get_user_cache_dir(), options.identifier);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir.c_str(), nullptr);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  // The context holds its own reference on the data manager, so this one is dropped.
  g_object_unref(data);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure and CORS-enabled, the scheme's pages are treated like https ones in mixed-content and
  // cross-origin checks.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_app_file, new SchemeData{options.assets},
                                         [](gpointer data) { delete static_cast<SchemeData*>(data); });

  webkit_web_context_set_automation_allowed(context, options.automation);
  if (options.automation) {
    // The signal's destroy notifier deletes this when the handler goes, with the context at the
    // latest.
    auto* automation = new AutomationData{options.product_name, options.version, std::move(options.automation_view)};
    g_signal_connect_data(
        context, "automation-started", G_CALLBACK(on_automation_started), automation,
        [](gpointer data, GClosure*) { delete static_cast<AutomationData*>(data); }, GConnectFlags(0));
  }
  return context;
}

}  // namespace kalvo::fw::gtk

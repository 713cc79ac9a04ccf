/* The floor the shell is measured against: one GTK window, one WebKitGTK view, the same
 * page served from the web client's build folder through the same scheme, the same host
 * script, and a message handler that answers every call with null.
 * Usage: minimal_webview <dist folder> <host script> */
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Set once from the first argument before the loop starts; every served path is built under it. */
static const char *dist;

/* The suffix is taken from the last dot anywhere in the path, so a path like "/a.b/file" yields
   ".b/file", which matches nothing and falls back to octet-stream. */
static const char *content_type(const char *path) {
  const char *dot = strrchr(path, '.');
  if (!dot) return "application/octet-stream";
  if (!strcmp(dot, ".html")) return "text/html";
  if (!strcmp(dot, ".js") || !strcmp(dot, ".mjs")) return "text/javascript";
  if (!strcmp(dot, ".css")) return "text/css";
  if (!strcmp(dot, ".svg")) return "image/svg+xml";
  if (!strcmp(dot, ".png")) return "image/png";
  if (!strcmp(dot, ".json") || !strcmp(dot, ".webmanifest")) return "application/json";
  if (!strcmp(dot, ".woff2")) return "font/woff2";
  return "application/octet-stream";
}

/* Any path that cannot be read, such as a client-side route, is answered with index.html instead. */
static void serve(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(request);
  gchar *file = g_build_filename(dist, path, NULL);
  gchar *body = NULL;
  gsize size = 0;
  if (!g_file_get_contents(file, &body, &size, NULL)) {
    g_free(file);
    file = g_build_filename(dist, "index.html", NULL);
    /* The content type must follow the file actually served, so the path is switched along with
       the file. */
    path = "/index.html";
    g_file_get_contents(file, &body, &size, NULL);
  }
  g_free(file);
  /* The stream takes the body and frees it with g_free, so body is not freed here; the local
     stream and response references are dropped once the request is finished. */
  GInputStream *stream = g_memory_input_stream_new_from_data(body, (gssize)size, g_free);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(stream, (gint64)size);
  webkit_uri_scheme_response_set_content_type(response, content_type(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

static void on_load(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  /* The time is in microseconds since the epoch, written as a marker line on standard error. */
  if (event == WEBKIT_LOAD_FINISHED) fprintf(stderr, "kalvo-bench loaded %lld\n", (long long)g_get_real_time());
}

static gboolean on_call(WebKitUserContentManager *manager, JSCValue *value, WebKitScriptMessageReply *reply,
                        gpointer data) {
  (void)manager;
  (void)data;
  /* Static, so only the first call of the whole run is timestamped. */
  static gboolean noted = FALSE;
  if (!noted) {
    noted = TRUE;
    fprintf(stderr, "kalvo-bench first-call %lld\n", (long long)g_get_real_time());
  }
  (void)value;
  /* Every call gets the same reply text, a JSON object whose ok field is null, whatever the
     message carried. */
  JSCValue *answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":null}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  /* TRUE tells WebKit the reply has been handled here. */
  return TRUE;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <dist> <host.js>\n", argv[0]);
    return 2;
  }
  dist = argv[1];
  gchar *host = NULL;
  /* The host script's text stays allocated for the life of the process as the user script's
     source. */
  if (!g_file_get_contents(argv[2], &host, NULL, NULL)) return 2;
  gtk_init(NULL, NULL);

  WebKitWebContext *context = webkit_web_context_new();
  /* Marked secure so the page on the custom scheme counts as a secure context. */
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "kalvo");
  webkit_web_context_register_uri_scheme(context, "kalvo", serve, NULL, NULL);

  WebKitUserContentManager *manager = webkit_user_content_manager_new();
  /* Injected at document start in the top frame only, so the host script is in place before the
     page's own scripts run. */
  WebKitUserScript *script = webkit_user_script_new(host, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(manager, script);
  /* The handler name must match the signal detail below; the with-reply form lets page calls await
     an answer. */
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "kalvo", NULL);
  g_signal_connect(manager, "script-message-with-reply-received::kalvo", G_CALLBACK(on_call), NULL);

  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, NULL));
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  /* Loads through the custom scheme so every request, including this one, goes through serve. */
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "kalvo://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

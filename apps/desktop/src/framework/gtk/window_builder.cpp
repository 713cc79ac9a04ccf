/*
 * Builds a top-level GTK window around a WebKit view of an app page and wires its signals to the
 * shell's WindowHooks. build_window creates the content manager with the page scripts and message
 * channel, creates the view on the shared context or related to another view, applies the
 * WindowDef to the window and hands window and view to a GtkWebWindow. A heap Wiring owned by the
 * window's object data carries the label, the hooks and a weak pointer to that GtkWebWindow into
 * every handler, and records the focus state last reported so each change reaches the hooks once.
 * The page is then loaded or deferred, and the window shown only if the definition asks.
 */
#include "window_builder.hpp"

#include <cmath>

#include "backdrop.hpp"
#include "file_chooser.hpp"
#include "navigation_policy.hpp"
#include "outside_click.hpp"
#include "page_rules.hpp"
#include "x11_hints.hpp"

namespace kalvo::fw::gtk {

namespace {

struct Wiring {
  std::string label;
  WebKitUserContentManager* manager;
  std::shared_ptr<const WindowHooks> hooks;
  std::weak_ptr<GtkWebWindow> window;
  // Mutable because every handler reaches the Wiring through a const reference.
  mutable bool focused = false;      // what the hooks were last told
  mutable bool dialog_open = false;  // the page's file dialog has the focus
};

// Rounds to the nearest point, halves away from zero: 799.5 gives 800, 799.4 gives 799.
int points(double value) { return static_cast<int>(std::lround(value)); }

WebKitUserContentManager* make_content_manager(const std::vector<std::string>& scripts) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // The scripts run only in the top frame of pages under the app origin, at document start, before
  // the page's own scripts.
  const std::string pattern = std::string(kAppOrigin) + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  for (const auto& source : scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
  // Messages on kChannel then arrive as the detailed signal
  // script-message-with-reply-received::<channel>, connected in connect_signals.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel, nullptr);
  return manager;
}

// Null for an empty or wrongly sized image; otherwise the caller owns the returned pixbuf.
GdkPixbuf* icon_pixbuf(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    return nullptr;
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

void apply_window_settings(GtkWindow* window, WebKitWebView* view, const WindowDef& def, const RgbaImage* icon) {
  gtk_window_set_title(window, def.title.c_str());
  if (icon) {
    if (GdkPixbuf* pixbuf = icon_pixbuf(*icon)) {
      gtk_window_set_icon(window, pixbuf);
      g_object_unref(pixbuf);
    }
  }
  gtk_window_set_decorated(window, def.decorations);
  gtk_window_set_default_size(window, points(def.size.width), points(def.size.height));
  // A window that may not resize is pinned at its default size.
  if (!def.resizable) fix_window_size(window, points(def.size.width), points(def.size.height));
  if (def.min_size) {
    GdkGeometry hints{};
    hints.min_width = points(def.min_size->width);
    hints.min_height = points(def.min_size->height);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (def.always_on_top) gtk_window_set_keep_above(window, TRUE);
  // An undecorated window that stays on top counts as small: it leaves the taskbar and pager and,
  // when focusable, is typed as a utility window.
  const bool small = !def.decorations && def.always_on_top;
  if (def.skip_taskbar || small) {
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
  }
  if (!def.focusable) {
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_focus_on_map(window, FALSE);
    // A window that takes no focus is typed as a notification.
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  } else if (small) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
  }
  if (def.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (def.transparent) {
    // Without an RGBA visual the window keeps its default visual, but the clear web view and
    // backdrop are still installed.
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window)));
    if (visual) gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
    install_backdrop(GTK_WIDGET(window), def.material, def.corner_radius);
  }
}

const Wiring& wiring(gpointer data) { return *static_cast<const Wiring*>(data); }

void connect_signals(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* manager, Wiring* wire) {
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) -> gboolean {
                     const auto& w = wiring(data);
                     auto window = w.window.lock();
                     // Once the window is gone or detached the message is reported as not handled.
                     if (!window || !window->view()) return FALSE;
                     w.hooks->message(w.label, window->view(), value, reply);
                     return TRUE;
                   }),
                   wire);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_STARTED) wiring(data).hooks->load_started(wiring(data).label);
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     wiring(data).hooks->load_finished(wiring(data).label);
                   }),
                   wire);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     wiring(data).hooks->web_process_ended(wiring(data).label, reason);
                   }),
                   wire);
  g_signal_connect(view, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }),
                   nullptr);
  g_signal_connect(view, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                     if (event->button == GDK_BUTTON_PRIMARY)
                       if (auto window = wiring(data).window.lock()) window->remember_press(*event);
                     return FALSE;
                   }),
                   wire);
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     // TRUE stops the default handler, so a close the hooks refuse leaves the
                     // window alive.
                     return wiring(data).hooks->close_requested(wiring(data).label) ? TRUE : FALSE;
                   }),
                   wire);
  // Only real changes of the X focus reach the hooks, not the passing ones of keyboard grabs.
  g_signal_connect(window, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     const auto& w = wiring(data);
                     if (!w.focused) {
                       w.focused = true;
                       w.hooks->focus(w.label, true);
                     }
                     return FALSE;
                   }),
                   wire);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                     const auto& w = wiring(data);
                     // Focus-out is reported only when a focus-in was, no file dialog is open and
                     // holds_input_focus denies the window the focus.
                     if (w.focused && !w.dialog_open && !holds_input_focus(widget)) {
                       w.focused = false;
                       w.hooks->focus(w.label, false);
                     }
                     return FALSE;
                   }),
                   wire);
  // A hidden window has no focus, whatever focus-out comes or does not come after; the shell is
  // not told, since hiding is not the user leaving the window.
  g_signal_connect(window, "hide", G_CALLBACK(+[](GtkWidget*, gpointer data) { wiring(data).focused = false; }), wire);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     const auto& w = wiring(data);
                     // The manager's handler points at this Wiring, which the window frees with
                     // its data, so it is disconnected before that happens.
                     g_signal_handlers_disconnect_by_data(w.manager, data);
                     if (auto window = w.window.lock()) window->detach();
                     w.hooks->destroyed(w.label);
                   }),
                   wire);
}

}  // namespace

Result<std::shared_ptr<GtkWebWindow>> build_window(const WindowDef& def, const WindowEnv& env,
                                                   std::shared_ptr<MainDispatch> dispatch) {
  // Both a context and hooks are needed; without them no window is built.
  if (!env.context || !env.hooks) return Error{"a aplicação ainda não está pronta"};
  WebKitUserContentManager* manager = make_content_manager(env.page_scripts);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Under the DMA-BUF renderer a hidden view gets no frame-done for the frame it drew while
  // hidden, so a view shown (again, or first after a hidden start) paints nothing until that
  // wait runs out: every window's page, the main one too, paints without GPU compositing.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A related view shares the first view's web process and its automation mark.
  GObject* object =
      env.related
          ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", env.related, "user-content-manager", manager,
                                  "settings", settings, nullptr))
          : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", env.context, "user-content-manager", manager,
                                  "settings", settings, "is-controlled-by-automation", env.automation, nullptr));
  // The view holds its own reference on the settings.
  g_object_unref(settings);
  WebKitWebView* view = WEBKIT_WEB_VIEW(object);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  apply_window_settings(GTK_WINDOW(window), view, def, env.icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  auto result = std::make_shared<GtkWebWindow>(def.label, def, std::move(dispatch));
  result->attach(window, view);
  // Holds the GtkWebWindow weakly, so the handlers do not keep it alive.
  auto* wire = new Wiring{def.label, manager, env.hooks, result};
  g_object_set_data_full(G_OBJECT(window), "kalvo-wiring", wire,
                         [](gpointer data) { delete static_cast<Wiring*>(data); });
  // The content manager lives as long as the view that uses it.
  g_object_set_data_full(G_OBJECT(view), "kalvo-content-manager", manager, g_object_unref);
  connect_signals(window, view, manager, wire);
  install_navigation_policy(view, env.hooks->open_external);
  // Reports leaving only if focus had been reported, so the hooks never hear it twice.
  const auto left = [wire] {
    if (!wire->focused) return;
    wire->focused = false;
    wire->hooks->focus(wire->label, false);
  };
  install_file_chooser(window, view, {[wire](bool open) { wire->dialog_open = open; }, left});
  if (def.click_outside_blurs)
    install_outside_click(window, [wire] {  // also when the window manager never gave it the focus
      // Unlike left, this reports the blur even when focus was never reported.
      wire->focused = false;
      wire->hooks->focus(wire->label, false);
    });

  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(window);
  if (!def.shadow) mark_without_shadow(window);
  // A hidden window with defer_page keeps its URL in the GtkWebWindow instead of loading it now.
  if (env.defer_page && !def.visible)
    result->defer_page(app_url(def.url));
  else
    webkit_web_view_load_uri(view, app_url(def.url).c_str());
  // A window not marked visible stays hidden until shown elsewhere.
  if (def.visible) gtk_widget_show(window);
  return result;
}

}  // namespace kalvo::fw::gtk

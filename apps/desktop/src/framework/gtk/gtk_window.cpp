#include "gtk_window.hpp"

#include <algorithm>
#include <cmath>

#include "x11_hints.hpp"

namespace kalvo::fw::gtk {

// GTK sizes a non-resizable window to its child's natural size, and a web view's natural
// height is its page's last layout height, so such a window would grow but never shrink. The
// window stays resizable for GTK and the size hints hold it at exactly the size asked.
void fix_window_size(GtkWindow* window, int width, int height) {
  GdkGeometry hints{};
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  gtk_window_resize(window, width, height);
}

GtkWebWindow::GtkWebWindow(std::string label, const WindowDef& def, std::shared_ptr<MainDispatch> dispatch)
    : label_(std::move(label)),
      resizable_(def.resizable),
      fixed_width_(static_cast<int>(std::lround(def.size.width))),
      fixed_height_(static_cast<int>(std::lround(def.size.height))),
      dispatch_(std::move(dispatch)) {}

void GtkWebWindow::attach(GtkWidget* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
  alive_ = true;
  draw_handler_ = g_signal_connect_after(view, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer at) -> gboolean {
                                           *static_cast<gint64*>(at) = g_get_monotonic_time();
                                           return FALSE;
                                         }),
                                         &drawn_at_);
}

void GtkWebWindow::detach() {
  cancel_raise();
  cancel_hide();
  if (view_ && draw_handler_) g_signal_handler_disconnect(view_, draw_handler_);
  draw_handler_ = 0;
  alive_ = false;
  window_ = nullptr;
  view_ = nullptr;
}

void GtkWebWindow::remember_press(const GdkEventButton& event) {
  press_ = {event.button, static_cast<gint>(event.x_root), static_cast<gint>(event.y_root), event.time};
}

void GtkWebWindow::load_page() {
  if (pending_url_.empty() || !view_) return;
  webkit_web_view_load_uri(view_, pending_url_.c_str());
  pending_url_.clear();
}

Status GtkWebWindow::change(std::function<Status(GtkWindow*)> op) {
  if (!alive()) return Error{kWindowGone};
  if (dispatch_->on_main()) return window_ ? op(GTK_WINDOW(window_)) : Status(Error{kWindowGone});
  dispatch_->post([self = shared_from_this(), op = std::move(op)] {
    if (self->window_) (void)op(GTK_WINDOW(self->window_));
  });
  return ok();
}

Status GtkWebWindow::show() {
  return change([this](GtkWindow* w) -> Status {
    cancel_hide();
    load_page();
    gtk_widget_show(GTK_WIDGET(w));
    return ok();
  });
}

Status GtkWebWindow::hide() {
  return change([this](GtkWindow* w) -> Status {
    cancel_hide();
    gtk_widget_hide(GTK_WIDGET(w));
    return ok();
  });
}

namespace {

// A hide waiting for the view's next draw or its bound; a show or another hide since voids it.
struct PendingHide {
  std::weak_ptr<GtkWebWindow> window;
  unsigned ticket;
};

gboolean finish_pending_hide(gpointer data) {
  const auto* pending = static_cast<PendingHide*>(data);
  if (auto window = pending->window.lock()) window->finish_hide(pending->ticket);
  return G_SOURCE_REMOVE;
}

void free_pending_hide(gpointer data) { delete static_cast<PendingHide*>(data); }

}  // namespace

// A view that drew within about a frame already holds what its page drew before asking; one that
// did not is still waiting for that frame from its web process.
Status GtkWebWindow::hide_once_drawn(std::chrono::milliseconds bound) {
  constexpr gint64 kRecentUs = 40'000;
  return change([this, bound](GtkWindow* w) -> Status {
    cancel_hide();
    if (!gtk_widget_get_mapped(GTK_WIDGET(w)) || !view_ || g_get_monotonic_time() - drawn_at_ < kRecentUs) {
      gtk_widget_hide(GTK_WIDGET(w));
      return ok();
    }
    const unsigned ticket = hide_ticket_;
    // Hidden once the drawn frame is on its way to the screen, not in the middle of drawing it.
    hide_draw_handler_ = g_signal_connect_data(
        view_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
          const auto* pending = static_cast<PendingHide*>(data);
          g_idle_add_full(G_PRIORITY_HIGH_IDLE, finish_pending_hide, new PendingHide(*pending), free_pending_hide);
          return FALSE;
        }),
        new PendingHide{weak_from_this(), ticket}, [](gpointer data, GClosure*) { free_pending_hide(data); },
        G_CONNECT_AFTER);
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(bound.count()), finish_pending_hide,
                       new PendingHide{weak_from_this(), ticket}, free_pending_hide);
    return ok();
  });
}

void GtkWebWindow::finish_hide(unsigned ticket) {
  if (ticket == hide_ticket_ && window_) (void)hide();
}

void GtkWebWindow::cancel_hide() {
  ++hide_ticket_;
  if (hide_draw_handler_ && view_) g_signal_handler_disconnect(view_, hide_draw_handler_);
  hide_draw_handler_ = 0;
}

Status GtkWebWindow::set_focus() {
  return change([](GtkWindow* w) -> Status {
    if (!gtk_window_get_accept_focus(w)) return ok();
    gtk_window_present_with_time(w, focus_request_time(GTK_WIDGET(w)));
    return ok();
  });
}

Status GtkWebWindow::unminimize() {
  return change([](GtkWindow* w) -> Status {
    gtk_window_deiconify(w);
    return ok();
  });
}

Status GtkWebWindow::set_size(LogicalSize size) {
  if (!(size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height)))
    return Error{"tamanho inválido"};
  return change([this, size](GtkWindow* w) -> Status {
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    if (resizable_) {
      gtk_window_resize(w, width, height);
    } else if (width != fixed_width_ || height != fixed_height_) {
      // The same hints again would still cost a round of configure requests through the window
      // manager, which a summoned window is busy with while it maps.
      fix_window_size(w, width, height);
      fixed_width_ = width;
      fixed_height_ = height;
    }
    return ok();
  });
}

Status GtkWebWindow::set_position(PhysicalPosition position) {
  return change([position](GtkWindow* w) -> Status {
    const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
    gtk_window_move(w, position.x / scale, position.y / scale);
    return ok();
  });
}

Status GtkWebWindow::place_centered(GtkWindow* w) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  GdkMonitor* monitor =
      gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return Error{"sem monitor"};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // A resize just asked for is not yet the window's size: a fixed window centres at the new one.
  int width = fixed_width_, height = fixed_height_;
  if (resizable_) gtk_window_get_size(w, &width, &height);
  gtk_window_move(w, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  return ok();
}

Status GtkWebWindow::center() {
  return change([this](GtkWindow* w) { return place_centered(w); });
}

Status GtkWebWindow::close() {
  return change([](GtkWindow* w) -> Status {
    gtk_window_close(w);  // the same path as the window manager's close: it can be prevented
    return ok();
  });
}

// The window manager draws this backend's title-bar buttons; there are none of ours to hide.
Status GtkWebWindow::set_window_buttons_visible(bool) { return alive() ? ok() : Status(Error{kWindowGone}); }

Status GtkWebWindow::start_dragging() {
  return change([this](GtkWindow* w) -> Status {
    if (press_.button == 0) return Error{"sem clique para arrastar"};
    gtk_window_begin_move_drag(w, static_cast<gint>(press_.button), press_.x_root, press_.y_root, press_.time);
    return ok();
  });
}

Status GtkWebWindow::toggle_maximize() {
  return change([](GtkWindow* w) -> Status {
    if (gtk_window_is_maximized(w))
      gtk_window_unmaximize(w);
    else
      gtk_window_maximize(w);
    return ok();
  });
}

// A raise waits for the window's next paint: a view shown again may still hold the frame it drew
// before its hide until then, and the compositor would show that at once.
Status GtkWebWindow::set_opacity(double opacity) {
  if (!(opacity >= 0 && opacity <= 1)) return Error{"opacidade inválida"};
  return change([this, opacity](GtkWindow* w) -> Status {
    cancel_raise();
    GtkWidget* widget = GTK_WIDGET(w);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    if (opacity <= gtk_widget_get_opacity(widget) || !clock) {
      gtk_widget_set_opacity(widget, opacity);
      return ok();
    }
    raise_clock_ = GDK_FRAME_CLOCK(g_object_ref(clock));
    raise_to_ = opacity;
    raise_handler_ = g_signal_connect_data(
        clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
          if (auto self = static_cast<std::weak_ptr<GtkWebWindow>*>(data)->lock()) self->finish_raise();
        }),
        new std::weak_ptr<GtkWebWindow>(weak_from_this()),
        [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<GtkWebWindow>*>(data); }, GConnectFlags(0));
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    return ok();
  });
}

void GtkWebWindow::cancel_raise() {
  if (!raise_clock_) return;
  g_signal_handler_disconnect(raise_clock_, raise_handler_);
  g_object_unref(raise_clock_);
  raise_clock_ = nullptr;
}

void GtkWebWindow::finish_raise() {
  cancel_raise();
  if (window_) gtk_widget_set_opacity(window_, raise_to_);
}

std::optional<double> GtkWebWindow::scale_factor() const {
  return ask<double>([](GtkWindow* w) -> std::optional<double> { return gtk_widget_get_scale_factor(GTK_WIDGET(w)); });
}

std::optional<bool> GtkWebWindow::is_visible() const {
  return ask<bool>([](GtkWindow* w) -> std::optional<bool> { return gtk_widget_get_visible(GTK_WIDGET(w)) != 0; });
}

std::optional<bool> GtkWebWindow::is_focused() const {
  return ask<bool>([](GtkWindow* w) -> std::optional<bool> { return holds_input_focus(GTK_WIDGET(w)); });
}

std::optional<PhysicalSize> GtkWebWindow::outer_size() const {
  return ask<PhysicalSize>([](GtkWindow* w) -> std::optional<PhysicalSize> {
    const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(w)));
    int width = 0, height = 0;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    if (gdk && gtk_widget_get_visible(GTK_WIDGET(w))) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gdk, &frame);
      width = frame.width;
      height = frame.height;
    } else {
      gtk_window_get_size(w, &width, &height);
    }
    return PhysicalSize{static_cast<uint32_t>(std::max(0, width * scale)),
                        static_cast<uint32_t>(std::max(0, height * scale))};
  });
}

}  // namespace kalvo::fw::gtk

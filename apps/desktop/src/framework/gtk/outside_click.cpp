#include "outside_click.hpp"

namespace kalvo::fw::gtk {

namespace {

struct Watch {
  std::function<void()> clicked_outside;
};

GdkSeat* seat_of(GtkWidget* window) { return gdk_display_get_default_seat(gtk_widget_get_display(window)); }

// Returning true when the window is unmapped or has no GdkWindow ends the retry loop in
// grab_again.
bool grab(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (!gdk || !gtk_widget_get_mapped(window)) return true;  // nothing to hold any more
  // Owner events: presses on the application's own windows reach them as before.
  return gdk_seat_grab(seat_of(window), gdk, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                       nullptr) == GDK_GRAB_SUCCESS;
}

gboolean grab_again(gpointer window) { return grab(GTK_WIDGET(window)) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE; }

gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer) {
  // The click that showed it may still hold the pointer for a moment.
  if (!grab(widget)) g_timeout_add_full(G_PRIORITY_DEFAULT, 60, grab_again, g_object_ref(widget), g_object_unref);
  return FALSE;
}

gboolean on_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  // The root coordinates are made relative to the window's origin and compared against its
  // allocation.
  const double px = event->x_root - x, py = event->y_root - y;
  const bool inside =
      px >= 0 && py >= 0 && px < gtk_widget_get_allocated_width(widget) && py < gtk_widget_get_allocated_height(widget);
  // Presses delivered to another GdkWindow, or inside this one, propagate normally. Only a press
  // on this window outside its area is treated as outside.
  if (event->window != gtk_widget_get_window(widget) || inside) return FALSE;
  static_cast<Watch*>(data)->clicked_outside();
  // TRUE stops the press from going any further.
  return TRUE;
}

}  // namespace

void install_outside_click(GtkWidget* window, std::function<void()> clicked_outside) {
  auto* watch = new Watch{std::move(clicked_outside)};
  // The Watch lives as long as the window's data does. The press handler borrows the same pointer.
  g_object_set_data_full(G_OBJECT(window), "kalvo-outside-click", watch,
                         [](gpointer data) { delete static_cast<Watch*>(data); });
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), nullptr);
  // The grab is released whenever the window is hidden, so a hidden popup never keeps the pointer.
  g_signal_connect(window, "unmap", G_CALLBACK(+[](GtkWidget* widget, gpointer) { gdk_seat_ungrab(seat_of(widget)); }),
                   nullptr);
  g_signal_connect(window, "button-press-event", G_CALLBACK(on_press), watch);
}

}  // namespace kalvo::fw::gtk

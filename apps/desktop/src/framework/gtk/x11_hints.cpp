#include "x11_hints.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace kalvo::fw::gtk {

guint32 focus_request_time(GtkWidget* window) {
  guint32 time = gtk_get_current_event_time();
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (time == GDK_CURRENT_TIME && gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
  return time;
}

void mark_without_shadow(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk));
  const unsigned long none = 0;
  XChangeProperty(display, GDK_WINDOW_XID(gdk), XInternAtom(display, "_COMPTON_SHADOW", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
}

}  // namespace kalvo::fw::gtk

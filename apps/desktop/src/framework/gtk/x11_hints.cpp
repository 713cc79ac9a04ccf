/*
 * Thin Xlib helpers for GTK windows, each doing nothing X-specific when the window is unrealized
 * or not on X11.
 */
#include "x11_hints.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace kalvo::fw::gtk {

guint32 focus_request_time(GtkWidget* window) {
  guint32 time = gtk_get_current_event_time();
  GdkWindow* gdk = gtk_widget_get_window(window);
  // GDK_CURRENT_TIME means no event is being handled, so the X server's current time is asked for
  // instead.
  if (time == GDK_CURRENT_TIME && gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
  return time;
}

void mark_without_shadow(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk));
  // The property is set to a single 32-bit CARDINAL of 0, replacing any earlier value.
  const unsigned long none = 0;
  XChangeProperty(display, GDK_WINDOW_XID(gdk), XInternAtom(display, "_COMPTON_SHADOW", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
}

bool holds_input_focus(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  // Off X11, or before the window is realized, GTK's own notion of the active window is the
  // answer.
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return gtk_window_is_active(GTK_WINDOW(window));
  GdkDisplay* gdk_display = gdk_window_get_display(gdk);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  const ::Window target = GDK_WINDOW_XID(gdk);
  gdk_x11_display_error_trap_push(gdk_display);  // a focus window may go away meanwhile
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  bool inside = false;
  // Climbs from the focused X window through its parents. None and PointerRoot name no window, so
  // they give false.
  while (focus != None && focus != PointerRoot && !inside) {
    if (focus == target) {
      inside = true;
      break;
    }
    ::Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    // If the window vanished, XQueryTree fails, and the error trap keeps that from reaching GDK's
    // error handler.
    if (!XQueryTree(display, focus, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // A parent equal to the root means a top-level window was reached without meeting the target,
    // so the focus lies in another window.
    if (parent == root) break;
    focus = parent;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  return inside;
}

}  // namespace kalvo::fw::gtk

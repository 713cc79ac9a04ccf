#pragma once
// The few X11 calls the windows need, kept apart: Xlib's macros (Status, Window, ...)
// collide with the framework's names.
#include <gtk/gtk.h>

namespace kalvo::fw::gtk {

// A timestamp the window manager accepts for a focus request made outside any input event.
guint32 focus_request_time(GtkWidget* window);
// Compositors that draw shadows themselves read this hint: no shadow for this window.
void mark_without_shadow(GtkWidget* window);

}  // namespace kalvo::fw::gtk

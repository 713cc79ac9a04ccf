#pragma once
// The few X11 calls the windows need, kept apart: Xlib's macros (Status, Window, ...)
// collide with the framework's names.
#include <gtk/gtk.h>

namespace kalvo::fw::gtk {

// A timestamp the window manager accepts for a focus request made outside any input event.
guint32 focus_request_time(GtkWidget* window);
// Compositors that draw shadows themselves read this hint: no shadow for this window.
void mark_without_shadow(GtkWidget* window);
// Whether the X input focus is on the window or inside it. GDK counts a keyboard grab (ours
// for Alt+Space, a menu's, the window manager's) as the focus leaving; the X focus does not move.
bool holds_input_focus(GtkWidget* window);

}  // namespace kalvo::fw::gtk

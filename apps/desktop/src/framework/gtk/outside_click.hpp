#pragma once
// A popup window that goes away on a click anywhere else, also where no window would take the
// focus (the desktop under openbox): while it is shown it holds the pointer for its
// application, and a press outside the application's windows is reported as leaving it.
#include <gtk/gtk.h>

#include <functional>

namespace kalvo::fw::gtk {

void install_outside_click(GtkWidget* window, std::function<void()> clicked_outside);

}  // namespace kalvo::fw::gtk

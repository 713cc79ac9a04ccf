#pragma once
// The material behind a transparent page: a dark rounded backdrop painted by GTK,
// translucent where a compositor blends it, opaque where none does.
#include <gtk/gtk.h>

#include "framework/window.hpp"

namespace kalvo::fw::gtk {

struct BackdropStyle {
  double red, green, blue, alpha;
};
// The colour of a material; alpha 0 for none.
BackdropStyle backdrop_style(Material material, bool composited);

// Installs the painter on a transparent, app-paintable window.
void install_backdrop(GtkWidget* window, Material material, double corner_radius);

}  // namespace kalvo::fw::gtk

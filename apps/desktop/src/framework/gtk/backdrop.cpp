/*
 * Paints a dark rounded backdrop under a GTK window's page on each "draw" signal. The drawing
 * first clears the window to full transparency, then fills a rounded rectangle in the colour
 * backdrop_style picks from the material and whether the screen is composited. install_backdrop
 * attaches a heap Backdrop to the handler and frees it when the handler goes.
 */
#include "backdrop.hpp"

#include <algorithm>
#include <cmath>

namespace kalvo::fw::gtk {

namespace {

struct Backdrop {
  Material material;
  double radius;
};

void rounded_rect(cairo_t* cr, double width, double height, double radius) {
  // The radius is clamped to half the smaller side, so a 300x20 widget with radius 16 gets 10 and
  // the ends become half-circles. The arcs run clockwise from the top-right corner.
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, width - radius, radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, width - radius, height - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, radius, height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

gboolean paint(GtkWidget* widget, cairo_t* cr, gpointer data) {
  const auto* backdrop = static_cast<const Backdrop*>(data);
  const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(widget));
  cairo_save(cr);
  // SOURCE replaces pixels rather than blending, so the transparent paint clears whatever the
  // window held before.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  const BackdropStyle style = backdrop_style(backdrop->material, composited);
  if (style.alpha > 0) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    rounded_rect(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), backdrop->radius);
    cairo_set_source_rgba(cr, style.red, style.green, style.blue, style.alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  return FALSE;  // the page is drawn over it
}

}  // namespace

BackdropStyle backdrop_style(Material material, bool composited) {
  // With no compositor, alpha has no effect, so the colour is drawn fully opaque.
  const double alpha = composited ? 0.82 : 1.0;
  switch (material) {
    case Material::Popover: return {0.11, 0.11, 0.12, alpha};
    case Material::HudWindow: return {0.08, 0.08, 0.09, alpha};
    case Material::None: break;
  }
  // Material::None gives alpha 0, which makes paint skip the fill and leave the window clear.
  return {0, 0, 0, 0};
}

void install_backdrop(GtkWidget* window, Material material, double corner_radius) {
  // The destroy notify deletes the Backdrop when this handler is disconnected or the window is
  // destroyed.
  g_signal_connect_data(
      window, "draw", G_CALLBACK(paint), new Backdrop{material, corner_radius},
      [](gpointer data, GClosure*) { delete static_cast<Backdrop*>(data); }, GConnectFlags(0));
}

}  // namespace kalvo::fw::gtk

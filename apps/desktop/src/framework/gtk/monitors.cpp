/*
 * Reports the pointer position and monitor rectangles in physical pixels, multiplying GDK's
 * logical coordinates by each monitor's scale factor. Every function starts from the default
 * display and returns nullopt when there is no display, no pointer or no matching monitor.
 * monitor_at scans the monitors in GDK's order and returns the first whose scaled rectangle holds
 * the point.
 */
#include "monitors.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace kalvo::fw::gtk {

namespace {

Monitor physical(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  // A scale factor below 1 is raised to 1. For example, a monitor at logical (1920,0) of size
  // 1920x1080 with scale 2 becomes (3840,0) of size 3840x2160 with scale 2.0.
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return Monitor{{area.x * scale, area.y * scale},
                 {static_cast<uint32_t>(area.width * scale), static_cast<uint32_t>(area.height * scale)},
                 static_cast<double>(scale)};
}

bool contains(const Monitor& monitor, PhysicalPosition point) {
  // The rectangle is half-open: a point on the right or bottom edge belongs to the next monitor.
  // The widening cast keeps position plus size from overflowing.
  return point.x >= monitor.position.x && point.y >= monitor.position.y &&
         point.x < monitor.position.x + static_cast<int64_t>(monitor.size.width) &&
         point.y < monitor.position.y + static_cast<int64_t>(monitor.size.height);
}

}  // namespace

std::optional<PhysicalPosition> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  // The pointer's logical coordinates are scaled by the monitor under them, or by 1 when there is
  // no such monitor.
  const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  return PhysicalPosition{x * scale, y * scale};
}

std::optional<Monitor> monitor_at(PhysicalPosition point) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    Monitor monitor = physical(gdk_display_get_monitor(display, i));
    if (contains(monitor, point)) return monitor;
  }
  return std::nullopt;
}

std::optional<Monitor> primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Servers without a primary output (Xvfb) still have a first monitor.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return physical(monitor);
}

}  // namespace kalvo::fw::gtk

#pragma once
// When the X server goes away, Xlib never returns to the loop: `last_step` runs there and then
// (without touching the display), and the process ends with status 1. Call after GTK opened the
// display, which installs a handler of its own that only ends the process.
#include <functional>

namespace kalvo::fw::gtk {

void on_lost_display(std::function<void()> last_step);

}  // namespace kalvo::fw::gtk

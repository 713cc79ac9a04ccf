#pragma once
#include "framework/app.hpp"

namespace kalvo {

// Un-minimises, shows and focuses the main window, then tells every page it is visible.
// Failures are skipped; without a main window nothing happens. Callable from any thread.
void show_main_window(const fw::AppHandle& app);

}  // namespace kalvo

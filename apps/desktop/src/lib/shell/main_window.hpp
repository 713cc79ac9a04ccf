#pragma once
#include "command_table.hpp"
#include "framework/app.hpp"
#include "see_through.hpp"

namespace kalvo {

struct MainWindowState {
  SeeThrough see_through;
};

// Un-minimises, shows and focuses the main window, then tells every page it is visible. A hidden
// window comes up see-through until its page has drawn once shown (main_drawn), so it is never
// a blank window that paints later. Failures are skipped; without a main window nothing happens.
// Callable from any thread.
void show_main_window(const fw::AppHandle& app);
// The same at start, before the page has loaded: shown as it is, with nothing to wait for.
void show_main_window_at_start(const fw::AppHandle& app);
// The main page has drawn a frame since it was told it is visible.
CommandResult main_drawn(const AppHandle& app);

}  // namespace kalvo

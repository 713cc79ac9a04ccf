#include "main_window.hpp"

#include <chrono>

#include "generated/shell_events.hpp"

namespace kalvo {

namespace {

// A busy page may take long to draw once shown: past this the window shows all the same.
constexpr auto kDrawnBound = std::chrono::milliseconds(1000);

void show(const fw::AppHandle& app, bool page_loaded) {
  auto main = app->window("main");
  if (!main) return;
  if (page_loaded && !main->is_visible().value_or(true))
    begin_see_through(app, "main", app->state<MainWindowState>().see_through, kDrawnBound);
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  (void)app->emit(events::kWindowVisible, true);
}

}  // namespace

void show_main_window(const fw::AppHandle& app) { show(app, true); }

void show_main_window_at_start(const fw::AppHandle& app) { show(app, false); }

CommandResult main_drawn(const AppHandle& app) {
  end_see_through(app, "main", app->state<MainWindowState>().see_through);
  return resolved();
}

}  // namespace kalvo

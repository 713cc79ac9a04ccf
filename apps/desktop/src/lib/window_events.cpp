/*
 * Routes window events by label. Closing the main window hides it to the tray when the tray is up
 * and the app is not quitting, and focusing it reopens the agent of a recent toast. The quick
 * window hides on close or blur, and the tray panel hides on blur and stamps the time. Run events
 * stop the agent on exit and show the main window on reopen.
 */
#include "window_events.hpp"

#include "generated/shell_commands.hpp"
#include "lib/engine/agent_commands.hpp"
#include "lib/shell/events.hpp"
#include "lib/shell/main_window.hpp"
#include "lib/shell/states.hpp"
#include "panel/panel_state.hpp"
#include "panel/quick_window.hpp"
#include "panel/tray_panel.hpp"

namespace kalvo {

namespace {

using Kind = fw::WindowEvent::Kind;

void hide(const fw::AppHandle& app, const std::string& label) {
  if (auto window = app->window(label)) (void)window->hide();
}

void on_main_focus(const fw::AppHandle& app) {
  // The record is taken out before the freshness check, so even a stale record is used up by this
  // focus.
  auto record = take_last_toast(app->state<Flags>());
  if (record && last_toast_is_fresh(record->shown_at, MonotonicClock::now()))
    (void)emit_tray_action(app, tray_actions::kBot, record->bot_id);
}

void record_panel_blur(const fw::AppHandle& app) {
  auto guard = app->state<PanelState>().blur_hidden_at.lock();
  if (!guard.poisoned()) *guard = MonotonicClock::now();
}

}  // namespace

void handle_window_event(const fw::AppHandle& app, fw::WindowEvent& event) {
  if (event.label == "main") {
    if (event.kind == Kind::CloseRequested) {
      Flags& flags = app->state<Flags>();
      // Without a working tray, or while quitting, the close goes ahead as normal.
      if (flags.tray_ok.load() && !flags.quitting.load()) {
        event.prevent_close = true;
        hide(app, "main");
        (void)emit_window_hidden(app);
      }
    } else if (event.kind == Kind::Focused) {
      on_main_focus(app);
    }
  } else if (event.label == "quick") {
    if (event.kind == Kind::CloseRequested) {
      // The quick window is never closed, only hidden.
      event.prevent_close = true;
      hide_quick_window(app);
    } else if (event.kind == Kind::Blurred) {
      hide_quick_window(app);
    }
  } else if (event.label == "tray" && event.kind == Kind::Blurred) {
    hide_tray_panel(app);
    // The stamp lets a tray click that comes just after this blur be treated as the same gesture.
    record_panel_blur(app);
  }
}

void on_run_event(const fw::AppHandle& app, const fw::RunEvent& event) {
  switch (event.kind) {
    case fw::RunEvent::Kind::Exit: stop_agent(app->state<AgentState>()); break;
    case fw::RunEvent::Kind::Reopen:
      // A reopen with a window already visible changes nothing.
      if (!event.has_visible_windows) show_main_window(app);
      break;
    default: break;
  }
}

}  // namespace kalvo

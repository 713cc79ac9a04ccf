// Toasts: the toast window at the top right of the monitor under the pointer, or a system
// notification when it cannot be used; the agent a toast names is remembered either way.
#include "toast_window.hpp"

#include <chrono>

#include "framework/run_later.hpp"
#include "generated/shell_events.hpp"
#include "lib/shell/see_through.hpp"
#include "lib/shell/states.hpp"
#include "panel_state.hpp"
#include "placement.hpp"
#include "toast_payload.hpp"

namespace kalvo {

namespace {

constexpr double kToastMinHeight = 40;
constexpr double kToastMaxHeight = 560;

// A page that took a toast sizes the window for it within this time, or it shows anyway.
constexpr auto kRevealBound = std::chrono::milliseconds(400);
// A window shown see-through becomes opaque once its page has drawn the new toast, or after this.
constexpr auto kDrawnBound = std::chrono::milliseconds(250);
// How long a window being hidden stays mapped, see-through and small, for its view to take the
// new size.
constexpr auto kShrinkTime = std::chrono::milliseconds(150);

std::optional<fw::Monitor> monitor_under_pointer(const fw::AppHandle& app) {
  std::optional<fw::Monitor> monitor;
  if (auto pointer = app->cursor_position()) monitor = app->monitor_from_point(*pointer);
  return monitor ? monitor : app->primary_monitor();
}

// Shows the toast window if it still waits for toast `number` (any toast: 0). A hidden view puts
// up the last frame it drew before its hide when shown again, the last toast's card: the window
// comes up see-through and turns opaque once the page has drawn the new stack.
void reveal(const fw::AppHandle& app, unsigned number) {
  auto& panel = app->state<PanelState>();
  unsigned expected = number ? number : panel.toast_reveal.load();
  if (!expected || !panel.toast_reveal.compare_exchange_strong(expected, 0)) return;
  auto toast = app->window("toast");
  if (!toast) return;
  if (!panel.toast_see_through.opaque || !toast->is_visible().value_or(true))
    begin_see_through(app, "toast", panel.toast_see_through, kDrawnBound);
  (void)toast->show();  // never focused
}

// The toast page took a toast: the window shows once the page has sized it for the new stack,
// so it never comes up at the last stack's height. A window shown before the page took it could
// be hidden again by the page's start.
void await_size(const std::weak_ptr<fw::App>& weak) {
  auto app = weak.lock();
  if (!app) return;
  auto& panel = app->state<PanelState>();
  const unsigned number = ++panel.toast_reveals;
  panel.toast_reveal = number;
  fw::run_later(app, kRevealBound, [number](const fw::AppHandle& app) { reveal(app, number); });
}

fw::HeldEventHooks toast_hooks(const fw::AppHandle& app, const std::string& title, const std::string& body) {
  std::weak_ptr<fw::App> weak = app;
  return {[weak] { await_size(weak); },
          [weak, title, body] {
            if (auto app = weak.lock()) (void)app->show_notification(title, body);
          }};
}

// True when the toast reached the pages or waits for the toast page.
bool show_in_window(const fw::AppHandle& app, const Json& payload, fw::HeldEventHooks hooks) {
  auto toast = app->window("toast");
  if (!toast) return false;
  if (auto monitor = monitor_under_pointer(app))
    (void)toast->set_position(toast_position(*monitor, toast->scale_factor().value_or(1.0)));
  return app->emit(events::kToast, payload, std::move(hooks)).ok();
}

void remember_agent(const fw::AppHandle& app, const std::string& bot_id) {
  auto guard = app->state<Flags>().last_toast.lock();
  if (!guard.poisoned()) *guard = LastToast{bot_id, MonotonicClock::now()};
}

}  // namespace

void show_toast(const AppHandle& app, const std::string& title, const std::string& body,
                const std::optional<std::string>& bot_id, const Json& extra) {
  const bool shown =
      app->state<Flags>().toast_ok.load() &&
      show_in_window(app, toast_payload(title, body, bot_id, extra, unix_time_ms()), toast_hooks(app, title, body));
  if (!shown) (void)app->show_notification(title, body);
  if (bot_id) remember_agent(app, *bot_id);
}

CommandResult notify(const AppHandle& app, const std::string& title, const std::string& body,
                     const std::optional<std::string>& bot_id, const std::optional<Json>& meta) {
  show_toast(app, title, body, bot_id, meta.value_or(Json(nullptr)));
  return resolved();
}

CommandResult toast_resize(const AppHandle& app, double height) {
  if (auto toast = app->window("toast"))
    (void)toast->set_size({kToastWidth, clamp_height(height, kToastMinHeight, kToastMaxHeight)});
  reveal(app, 0);
  return resolved();
}

CommandResult toast_drawn(const AppHandle& app) {
  end_see_through(app, "toast", app->state<PanelState>().toast_see_through);
  return resolved();
}

// The view paints each frame over the one before in buffers it keeps while their size holds, so
// a shadow drawn again would darken: the window goes see-through and small before it hides, and
// the next toast's size gives its view clear ones. A toast taken meanwhile keeps it shown.
CommandResult toast_hide(const AppHandle& app) {
  auto& panel = app->state<PanelState>();
  panel.toast_reveal = 0;
  auto toast = app->window("toast");
  if (!toast) return resolved();
  clear_see_through(app, "toast", panel.toast_see_through);
  (void)toast->set_size({kToastWidth, kToastMinHeight});
  const unsigned reveals = panel.toast_reveals.load();
  fw::run_later(app, kShrinkTime, [reveals](const fw::AppHandle& app) {
    auto toast = app->window("toast");
    if (toast && app->state<PanelState>().toast_reveals.load() == reveals) (void)toast->hide();
  });
  return resolved();
}

}  // namespace kalvo

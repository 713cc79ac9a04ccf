#include "quick_window.hpp"

#include <chrono>
#include <system_error>
#include <thread>

#include "framework/error_line.hpp"
#include "generated/shell_events.hpp"
#include "lib/shell/see_through.hpp"
#include "page_leave.hpp"
#include "panel_state.hpp"
#include "placement.hpp"
#include "tray_panel.hpp"

namespace kalvo {

namespace {

constexpr double kQuickWidth = 680;
constexpr double kQuickShowHeight = 96;
constexpr double kQuickMinHeight = 96;
constexpr double kQuickMaxHeight = 720;
constexpr auto kDeliveryDelay = std::chrono::milliseconds(120);
// A first show turns opaque once its page has drawn, or after this.
constexpr auto kDrawnBound = std::chrono::milliseconds(400);

}  // namespace

void toggle_quick_window(const fw::AppHandle& app) {
  auto quick = app->window("quick");
  if (!quick) return;
  if (quick->is_visible().value_or(false) && quick->is_focused().value_or(false))
    hide_quick_window(app);
  else
    show_quick_window(app);
}

void show_quick_window(const fw::AppHandle& app) {
  auto quick = app->window("quick");
  if (!quick) return;
  auto& panel = app->state<PanelState>();
  const uint64_t show = panel.quick_shows.fetch_add(1) + 1;
  // An empty page already has the height of the state the show brings: mapped at that height,
  // the window needs no growing once shown.
  const bool empty = panel.quick_page_empty.exchange(false);
  const double last = panel.quick_height.load();
  const double height = empty && last > 0 ? last : kQuickShowHeight;
  (void)quick->set_size({kQuickWidth, height});
  (void)quick->center();
  if (!panel.quick_view_drawn.load() && !quick->is_visible().value_or(true))
    begin_see_through(app, "quick", panel.quick_see_through, kDrawnBound);
  (void)quick->show();
  // A window manager may keep the place it gave a window before it was hidden (openbox
  // moves a quick window that grew past the screen): once mapped, ask for the centre again.
  (void)quick->center();
  (void)quick->set_focus();
  (void)app->emit(events::kQuickShow, Json(show));
}

// The page empties itself and hides the window once that is drawn (quick_hide).
void hide_quick_window(const fw::AppHandle& app) {
  if (app->window("quick")) leave_then_hide(app, "quick", events::kQuickLeave, app->state<PanelState>().quick_shows);
}

void deliver_quick_say(const fw::AppHandle& app, const std::string& text) {
  std::this_thread::sleep_for(kDeliveryDelay);  // resumes after interruptions
  (void)app->emit_to("quick", events::kQuickSay, text);
}

void on_quick_shortcut(const AppHandle& app, fw::ShortcutState state) {
  if (state == fw::ShortcutState::Pressed) toggle_quick_window(app);
}

CommandResult quick_say(const AppHandle& app, const std::string& text) {
  hide_tray_panel(app);
  show_quick_window(app);
  try {
    std::thread(deliver_quick_say, app, text).detach();
  } catch (const std::system_error& error) {
    fw::write_error_line(std::string("não foi possível entregar o texto à janela rápida: ") + error.what());
  }
  return resolved();
}

CommandResult quick_hide(const AppHandle& app, std::optional<double> show) {
  auto& panel = app->state<PanelState>();
  if (!page_hide_stands(panel.quick_shows, show)) return resolved();
  if (auto quick = app->window("quick")) {
    panel.quick_page_empty = true;
    (void)quick->hide_once_drawn(kPageFrameBound);
  }
  return resolved();
}

CommandResult quick_drawn(const AppHandle& app) {
  auto& panel = app->state<PanelState>();
  panel.quick_view_drawn = true;
  end_see_through(app, "quick", panel.quick_see_through);
  return resolved();
}

CommandResult quick_resize(const AppHandle& app, double height) {
  if (auto quick = app->window("quick")) {
    const double clamped = clamp_height(height, kQuickMinHeight, kQuickMaxHeight);
    app->state<PanelState>().quick_height = clamped;
    (void)quick->set_size({kQuickWidth, clamped});
  }
  return resolved();
}

}  // namespace kalvo

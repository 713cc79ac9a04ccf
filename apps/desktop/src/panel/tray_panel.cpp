// The tray panel: toggled and placed by a left click on the menu-bar icon, sized and
// hidden by its page.
#include "tray_panel.hpp"

#include "generated/shell_events.hpp"
#include "page_leave.hpp"
#include "panel_state.hpp"
#include "placement.hpp"

namespace kalvo {

namespace {

constexpr double kPanelMinHeight = 140;
constexpr double kPanelMaxHeight = 680;

// The panel belongs to this click unless it was hidden by losing the focus a moment ago.
bool click_debounced(const fw::AppHandle& app) {
  auto guard = app->state<PanelState>().blur_hidden_at.lock();
  return !guard.poisoned() && within_click_debounce(*guard, MonotonicClock::now());
}

ScreenSpan screen_at(const fw::AppHandle& app, fw::PhysicalPosition point) {
  auto monitor = app->monitor_from_point(point);
  if (!monitor) monitor = app->primary_monitor();
  if (!monitor) return kFallbackScreen;
  return {static_cast<double>(monitor->position.x), static_cast<double>(monitor->size.width)};
}

}  // namespace

void handle_tray_icon_event(bool panel_ok, const fw::AppHandle& app, const fw::TrayClick& click) {
  if (!panel_ok || click.button != fw::MouseButton::Left || click.state != fw::ButtonState::Up) return;
  auto panel = app->window("tray");
  if (panel && panel->is_visible().value_or(false)) {
    hide_tray_panel(app);
    return;
  }
  if (click_debounced(app) || !panel) return;

  const double s = panel->scale_factor().value_or(1.0);
  const fw::PhysicalPosition at = panel_position(click.icon_rect, screen_at(app, click.icon_rect.position), s);
  (void)panel->set_position(at);
  const uint64_t show = app->state<PanelState>().tray_shows.fetch_add(1) + 1;
  (void)panel->show();
  (void)panel->set_focus();
  (void)app->emit(events::kTrayShow, Json(show));
}

// A shown panel's page scrolls back, empties its input and hides the window once that is drawn
// (panel_hide), so the next show has nothing of this one.
void hide_tray_panel(const AppHandle& app) {
  auto panel = app->window("tray");
  if (!panel) return;
  if (panel->is_visible().value_or(true))
    leave_then_hide(app, "tray", events::kTrayLeave, app->state<PanelState>().tray_shows);
  else
    (void)panel->hide();
}

CommandResult panel_resize(const AppHandle& app, double height) {
  if (auto panel = app->window("tray"))
    (void)panel->set_size({kPanelWidth, clamp_height(height, kPanelMinHeight, kPanelMaxHeight)});
  return resolved();
}

// The page hides its window: it has drawn what the next show may map. Void when it answers an
// earlier show than the latest; the window goes once the view holds that frame.
CommandResult panel_hide(const AppHandle& app, std::optional<double> show) {
  if (!page_hide_stands(app->state<PanelState>().tray_shows, show)) return resolved();
  if (auto panel = app->window("tray")) (void)panel->hide_once_drawn(kPageFrameBound);
  return resolved();
}

}  // namespace kalvo

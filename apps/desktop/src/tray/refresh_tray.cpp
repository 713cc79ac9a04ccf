/*
 * Holds the TrayState lock for the whole update, so refreshes run one after another. The last_*
 * fields are written only after every call to the icon and the page, and the next call compares
 * against them.
 */
#include "refresh_tray.hpp"

#include "draw_badge.hpp"
#include "lib/shell/quick_shortcut.hpp"
#include "tray_menu_model.hpp"
#include "tray_state.hpp"
#include "tray_summary.hpp"

namespace kalvo {

void refresh_tray(const fw::AppHandle& app, DesktopState state, bool autostart) {
  auto guard = app->state<TrayState>().data.lock();
  if (guard.poisoned() || !guard->has_value()) return;
  TrayData& tray = **guard;
  const bool badge = badge_on(state);
  if (tray.last_state == state && tray.last_autostart == autostart && tray.dot == badge) return;

  if (tray.dot != badge) {
    // The badge is always drawn onto a copy of the stored plain pixels. Turning the dot off
    // therefore restores base_rgba, and redraws never stack. A zero-sized image is set without a
    // badge.
    fw::RgbaImage image{tray.base_rgba, tray.width, tray.height};
    if (badge && tray.width > 0 && tray.height > 0)
      image.rgba = draw_badge(std::move(image.rgba), tray.width, tray.height);
    (void)tray.icon->set_image(image);
  }
  (void)tray.icon->set_tooltip(tray_title(state));
  (void)app->emit_to("tray", "kalvo-tray-state", desktop_state_value(state));
  (void)tray.icon->set_menu(build_tray_menu_model(state, autostart, kQuickShortcutLabel));

  tray.last_state = std::move(state);
  tray.last_autostart = autostart;
  tray.dot = badge;
}

}  // namespace kalvo

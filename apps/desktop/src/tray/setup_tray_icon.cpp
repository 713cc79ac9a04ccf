/*
 * Creates the menu-bar icon from the embedded PNG, with a menu built from an empty state. The menu
 * and click handlers hold the app only weakly. TrayState then gets the icon handle, the plain
 * pixels and the starting flags for refresh_tray to compare against. Without a tray panel, a left
 * click opens the menu.
 */
#include "setup_tray_icon.hpp"

#include "framework/error_line.hpp"
#include "lib/shell/generated_config.hpp"
#include "lib/shell/quick_shortcut.hpp"
#include "lib/shell/states.hpp"
#include "panel/tray_panel.hpp"
#include "png_rgba.hpp"
#include "tray_actions.hpp"
#include "tray_menu_model.hpp"
#include "tray_state.hpp"

namespace kalvo {

bool setup_tray_icon(const AppHandle& app, bool panel_ok) {
  auto image = decode_png_rgba(tray_icon_png());
  if (!image) return false;  // no icon, and no line either
  const bool autostart = app->state<Flags>().autostart.load();

  fw::TrayDef def;
  def.id = "main";
  // Copies the image, because its pixels are moved into TrayData afterwards as the plain base for
  // the badge.
  def.image = *image;
  def.tooltip = "Kalvo";
  def.menu = build_tray_menu_model(DesktopState{}, autostart, kQuickShortcutLabel);
  def.menu_on_left_click = !panel_ok;
  // The icon lives inside the app's state: a weak handle keeps it from owning the app.
  std::weak_ptr<fw::App> weak = app;
  def.on_menu = [weak](const std::string& id) {
    if (auto strong = weak.lock()) on_tray_menu_event(strong, id);
  };
  def.on_click = [weak, panel_ok](const fw::TrayClick& click) {
    if (auto strong = weak.lock()) handle_tray_icon_event(panel_ok, strong, click);
  };

  auto created = app->create_tray(std::move(def));
  if (!created.ok()) {
    fw::write_error_line("sem ícone na bandeja: " + created.error());
    return false;
  }
  // The last state, flag and dot start as the icon was built: an empty state, the flag just read,
  // and no red dot.
  auto guard = app->state<TrayState>().data.lock();
  *guard = TrayData{std::move(created).value(),
                    std::move(image->rgba),
                    image->width,
                    image->height,
                    DesktopState{},
                    autostart,
                    false};
  return true;
}

}  // namespace kalvo

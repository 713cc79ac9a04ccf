/*
 * Builds the desktop at start in a fixed order: flags first, then the tray panel, the tray icon
 * (told whether the panel exists), the toast window, the main window, the quick window and the
 * global shortcut. Each failure writes one error line and the rest still runs.
 */
#include "setup.hpp"

#include <algorithm>

#include "framework/error_line.hpp"
#include "lib/shell/main_window.hpp"
#include "lib/shell/quick_shortcut.hpp"
#include "lib/shell/states.hpp"
#include "panel/window_defs.hpp"
#include "tray/setup_tray_icon.hpp"
#include "tray/tray_actions.hpp"

namespace kalvo {

namespace {

// Creates a window; on failure writes its line and answers false.
bool create(const fw::AppHandle& app, const fw::WindowDef& def, const char* what) {
  auto made = app->create_window(def);
  if (!made.ok()) {
    fw::write_error_line(std::string(what) + made.error());
    return false;
  }
  return true;
}

}  // namespace

bool started_hidden(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--hidden") != args.end();
}

void setup_desktop(const fw::AppHandle& app) {
  Flags& flags = app->state<Flags>();
  flags.autostart.store(autostart_enabled(app));
  const bool hidden = started_hidden(app->args());

  flags.panel_ok.store(create(app, tray_panel_window(), "não foi possível criar o painel da bandeja: "));
  flags.tray_ok.store(setup_tray_icon(app, flags.panel_ok.load()));
  if (create(app, toast_window(), "não foi possível criar a janela de avisos: ")) flags.toast_ok.store(true);
  // The main window stays hidden only when --hidden was given and the tray icon was set up;
  // otherwise it is shown at once.
  if (!(hidden && flags.tray_ok.load())) show_main_window_at_start(app);
  create(app, quick_window(), "não foi possível criar a janela rápida: ");
  if (auto shortcut = app->register_quick_shortcut(); !shortcut.ok())
    fw::write_error_line(std::string("atalho ") + kQuickShortcutLabel + " indisponível: " + shortcut.error());
}

}  // namespace kalvo

/*
 * Answers the desktop-info command from the facility flags that setup stores, the shortcut label
 * and the configured version; SortedJson keeps keys ascending, and updates is fixed at false.
 */
#include "desktop_info.hpp"

#include "lib/shell/generated_config.hpp"
#include "lib/shell/quick_shortcut.hpp"
#include "lib/shell/states.hpp"

namespace kalvo {

CommandResult desktop_info(const AppHandle& app) {
  Flags& flags = app->state<Flags>();
  SortedJson info;  // a key-sorted map
  info["autostart"] = flags.autostart.load();
  info["panel"] = flags.panel_ok.load();
  info["shortcut"] = kQuickShortcutLabel;
  info["toast"] = flags.toast_ok.load();
  info["tray"] = flags.tray_ok.load();
  info["updates"] = false;
  info["version"] = app_config().version;
  return Json(info);
}

}  // namespace kalvo

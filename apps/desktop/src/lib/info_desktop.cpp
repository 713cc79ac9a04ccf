/*
 * Answers the desktop-info command from the shell's stored facility flags, the shortcut label and
 * the configured version, with keys sorted and updates fixed at false.
 */
#include "commands.hpp"
#include "generated_config.hpp"
#include "states.hpp"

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

#pragma once
// The Linux facilities behind the framework: tray icon (StatusNotifierItem where a watcher
// exists, else an XEmbed status icon), native menus, the Alt+Space key grab, libnotify,
// XDG autostart and the default link handler. All functions run on the GTK main thread.
#include <functional>
#include <memory>
#include <string>

#include "framework/facilities.hpp"
#include "framework/result.hpp"

namespace kalvo::fw::gtk {

// Fails with the reason when no StatusNotifierWatcher and no XEmbed tray manager exist.
Result<std::unique_ptr<TrayIcon>> create_tray_icon(TrayDef def);

// Grabs Mod1+space on the root window (with the lock-mask variants); presses and releases
// go to `handler`, auto-repeat filtered. Fails with the X error's text (BadAccess when taken).
Status grab_quick_shortcut(std::function<void(ShortcutState)> handler);

Status show_system_notification(const std::string& app_name, const std::string& title, const std::string& body);

// XDG autostart entry "<identifier>.desktop" with an absolute Exec and the one argument "--hidden".
Status set_autostart(const std::string& identifier, const std::string& name, bool enabled);
Result<bool> autostart_enabled(const std::string& identifier);

Status open_with_default_handler(const std::string& url);

}  // namespace kalvo::fw::gtk

#pragma once
// The tray icon as our own StatusNotifierItem on the session bus, with its menu exported
// through dbusmenu.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <variant>

#include "../facilities.hpp"

namespace kalvo::fw::gtk {

// True when some client owns org.kde.StatusNotifierWatcher on `bus`.
bool sni_watcher_present(GDBusConnection* bus);

std::variant<std::unique_ptr<TrayIcon>, std::string> create_sni_tray(GDBusConnection* bus, TrayDef def);

}  // namespace kalvo::fw::gtk

#pragma once
// The tray icon as our own StatusNotifierItem on the session bus, with its menu exported
// through dbusmenu.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "framework/facilities.hpp"
#include "framework/result.hpp"

namespace kalvo::fw::gtk {

// True when some client owns org.kde.StatusNotifierWatcher on `bus`.
bool sni_watcher_present(GDBusConnection* bus);

Result<std::unique_ptr<TrayIcon>> create_sni_tray(GDBusConnection* bus, TrayDef def);

}  // namespace kalvo::fw::gtk

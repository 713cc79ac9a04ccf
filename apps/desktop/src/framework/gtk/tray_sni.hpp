#pragma once
// The tray icon as our own StatusNotifierItem on the session bus, with its menu exported
// through dbusmenu.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "../facilities.hpp"
#include "../result.hpp"

namespace kalvo::fw::gtk {

// True when some client owns org.kde.StatusNotifierWatcher on `bus`.
bool sni_watcher_present(GDBusConnection* bus);

Result<std::unique_ptr<TrayIcon>> create_sni_tray(GDBusConnection* bus, TrayDef def);

}  // namespace kalvo::fw::gtk

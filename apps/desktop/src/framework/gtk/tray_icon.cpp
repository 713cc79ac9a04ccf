#include <gio/gio.h>

#include "facilities_gtk.hpp"
#include "tray_sni.hpp"
#include "tray_xembed.hpp"

namespace kalvo::fw::gtk {

// A StatusNotifierWatcher means a modern tray that shows SNI items; without one, an XEmbed
// tray may still be there. When the SNI path fails the XEmbed path gets its chance, and the
// first reason is the one reported.
Result<std::unique_ptr<TrayIcon>> create_tray_icon(TrayDef def) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_error_free(error);
    return create_xembed_tray(std::move(def));
  }
  Result<std::unique_ptr<TrayIcon>> result = Error{""};
  if (sni_watcher_present(bus)) {
    result = create_sni_tray(bus, def);
    if (!result.ok()) {
      auto fallback = create_xembed_tray(std::move(def));
      if (fallback.ok()) result = std::move(fallback);
    }
  } else {
    result = create_xembed_tray(std::move(def));
  }
  g_object_unref(bus);
  return result;
}

}  // namespace kalvo::fw::gtk

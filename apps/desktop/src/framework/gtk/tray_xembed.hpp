#pragma once
// The tray icon as an XEmbed status icon, for trays without a StatusNotifierWatcher.
#include <memory>
#include <string>

#include "framework/facilities.hpp"
#include "framework/result.hpp"

namespace kalvo::fw::gtk {

// Fails with the reason when no XEmbed tray manager owns the screen's tray selection.
Result<std::unique_ptr<TrayIcon>> create_xembed_tray(TrayDef def);

}  // namespace kalvo::fw::gtk

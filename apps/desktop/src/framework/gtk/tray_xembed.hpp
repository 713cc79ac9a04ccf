#pragma once
// The tray icon as an XEmbed status icon, for trays without a StatusNotifierWatcher.
#include <memory>
#include <string>
#include <variant>

#include "../facilities.hpp"

namespace kalvo::fw::gtk {

// Fails with the reason when no XEmbed tray manager owns the screen's tray selection.
std::variant<std::unique_ptr<TrayIcon>, std::string> create_xembed_tray(TrayDef def);

}  // namespace kalvo::fw::gtk

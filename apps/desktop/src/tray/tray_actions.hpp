#pragma once
// The one dispatcher of tray action ids, for the native menu and the pages.
#include <string>

#include "../framework/app.hpp"

namespace kalvo {

void handle_tray_action(const fw::AppHandle& app, const std::string& id);
// The menu handler of the menu-bar icon: the activated item's id is a tray action id.
void on_tray_menu_event(const fw::AppHandle& app, const std::string& item_id);
// Whether start at login is on; false when the facility cannot tell.
bool autostart_enabled(const fw::AppHandle& app);

}  // namespace kalvo

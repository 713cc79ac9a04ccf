#pragma once
// The one dispatcher of tray action ids, for the native menu and the pages.
#include <optional>
#include <string>

#include "lib/shell/command_table.hpp"

namespace kalvo {

void handle_tray_action(const fw::AppHandle& app, const std::string& id);
// The menu handler of the menu-bar icon: the activated item's id is a tray action id.
void on_tray_menu_event(const fw::AppHandle& app, const std::string& item_id);
// Whether start at login is on; false when the facility cannot tell.
bool autostart_enabled(const fw::AppHandle& app);

// The page commands: a tray action from the tray panel, and the main window for an agent.
CommandResult tray_action(const AppHandle& app, const std::string& id);
CommandResult open_main(const AppHandle& app, const std::optional<std::string>& bot_id);

}  // namespace kalvo

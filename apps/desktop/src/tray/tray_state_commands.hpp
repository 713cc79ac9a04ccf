#pragma once
// The page commands that hand the desktop state to the menu-bar icon and read it back.
#include "desktop_state.hpp"
#include "lib/shell/command_table.hpp"

namespace kalvo {

CommandResult desktop_state(const AppHandle& app, DesktopState state);
CommandResult tray_state(const AppHandle& app);

}  // namespace kalvo

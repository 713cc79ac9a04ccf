#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// How the pages reach the menu-bar icon: the state it shows, the tray panel's actions, and
// the way from there back to the main window.
CommandTable tray_commands();

}  // namespace kalvo

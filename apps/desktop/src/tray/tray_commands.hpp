#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// desktop_state, tray_state, tray_action and open_main.
CommandTable tray_commands();

}  // namespace kalvo

#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// The small windows' commands: panel_*, quick_*, notify and toast_*.
CommandTable panel_commands();

}  // namespace kalvo

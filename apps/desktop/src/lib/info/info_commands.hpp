#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// What the pages may learn of the desktop and the machine, and the main window's own
// title-bar buttons.
CommandTable info_commands();

}  // namespace kalvo

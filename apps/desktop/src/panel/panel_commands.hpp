#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// What the small windows' pages ask of their windows: fitting them to their content, hiding
// them, handing text to the quick window, and notices as toasts or system notifications.
CommandTable panel_commands();

}  // namespace kalvo

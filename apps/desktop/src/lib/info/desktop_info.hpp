#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// The desktop's facilities and the version, keys in ascending byte order.
CommandResult desktop_info(const AppHandle& app);

}  // namespace kalvo

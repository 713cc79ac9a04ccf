#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// desktop_info, system_info and set_traffic_lights.
CommandTable info_commands();

}  // namespace kalvo

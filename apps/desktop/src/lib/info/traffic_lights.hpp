#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// Hides or shows the title-bar buttons of the calling page's own window.
CommandResult set_traffic_lights(const AppHandle& app, const fw::Invocation& call, bool visible);

}  // namespace kalvo

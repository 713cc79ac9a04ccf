#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// agent_start, agent_send, agent_stop and engine_health.
CommandTable engine_commands();

}  // namespace kalvo

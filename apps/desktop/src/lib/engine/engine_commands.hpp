#pragma once
#include "lib/shell/command_table.hpp"

namespace kalvo {

// The pages' hold on the local engine: its agent process started, fed line by line and
// stopped, and whether the engine tool is there and answers.
CommandTable engine_commands();

}  // namespace kalvo

#pragma once
// The single entry of the shell's page commands: exact name, strict arguments, the right
// thread, one answer.
#include <string>
#include <vector>

#include "framework/app.hpp"

namespace kalvo {

// False when no command has that name (the framework then answers "not found").
bool dispatch_command(const fw::AppHandle& app, fw::Invocation& call);

// The names of every area's commands, in byte order.
std::vector<std::string> command_names();

}  // namespace kalvo

#pragma once
// The order of start-up, written against any backend.
#include <functional>
#include <string>
#include <vector>

#include "framework/backend.hpp"

namespace kalvo {

// The managed states, one instance of each area's type: AgentState, Flags, PanelState and
// TrayState. Start-up puts them before anything can reach them.
void put_states(fw::StateStore& states);

// Runs the app to its end and returns the exit code (0 when handed to a running instance).
int run_with(fw::Backend& backend, const std::vector<std::string>& args,
             const std::function<fw::Context()>& make_context);

// Makes the context on a thread of its own with an 8 MiB stack.
fw::Result<fw::Context> make_context_on_thread(const std::function<fw::Context()>& make_context);

}  // namespace kalvo

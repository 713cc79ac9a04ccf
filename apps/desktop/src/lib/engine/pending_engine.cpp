// Engine bodies that are not built yet: they resolve null, as the shell's order of
// building allows. Each moves to its own file when it is built.
#include "../commands.hpp"
#include "agent_state.hpp"

namespace kalvo {

CommandResult agent_start(const AppHandle&, AgentState&) { return resolved(); }
CommandResult agent_send(const AppHandle&, AgentState&, const std::string&) { return resolved(); }
CommandResult agent_stop(const AppHandle&, AgentState&) { return resolved(); }
CommandResult engine_health(const AppHandle&) { return resolved(); }
void stop_agent(AgentState&) {}

}  // namespace kalvo

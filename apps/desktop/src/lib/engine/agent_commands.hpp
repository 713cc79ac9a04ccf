#pragma once
// The engine commands' bodies: start, send, stop.
#include <string>

#include "lib/engine/agent_state.hpp"
#include "lib/shell/command_table.hpp"

namespace kalvo {

CommandResult agent_start(const AppHandle& app, AgentState& agent);
// Hands the line to the engine's ordered writer and answers through the responder once it
// is written (or the write failed), so a full pipe never holds the event loop.
void agent_send(const AppHandle& app, AgentState& agent, const std::string& line, const fw::Responder& responder);
CommandResult agent_stop(const AppHandle& app, AgentState& agent);
// Kills and reaps the recorded engine; nothing when none runs or the lock is poisoned.
void stop_agent(AgentState& agent);

}  // namespace kalvo

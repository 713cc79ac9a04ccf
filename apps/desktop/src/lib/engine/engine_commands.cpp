/*
 * Binds the four engine command names to their bodies, each run against the app's AgentState.
 * Start, stop and health run on the main thread and return a result, while send takes the "line"
 * text argument and answers later through its responder.
 */
#include "engine_commands.hpp"

#include "agent_commands.hpp"
#include "engine_health.hpp"

namespace kalvo {

CommandTable engine_commands() {
  return {
      {commands::kAgentStart, on_main([](const AppHandle& app) { return agent_start(app, app->state<AgentState>()); })},
      {commands::kAgentSend,
       answers_later([](const AppHandle& app, const fw::Responder& responder,
                        const std::string& line) { agent_send(app, app->state<AgentState>(), line, responder); },
                     fw::arg::text("line"))},
      {commands::kAgentStop, on_main([](const AppHandle& app) { return agent_stop(app, app->state<AgentState>()); })},
      {commands::kEngineHealth, on_main(engine_health)},
  };
}

}  // namespace kalvo

#include "engine_commands.hpp"

#include "agent_commands.hpp"
#include "engine_health.hpp"

namespace kalvo {

CommandTable engine_commands() {
  return {
      {"agent_start", on_main([](const AppHandle& app) { return agent_start(app, app->state<AgentState>()); })},
      {"agent_send",
       answers_later([](const AppHandle& app, const fw::Responder& responder,
                        const std::string& line) { agent_send(app, app->state<AgentState>(), line, responder); },
                     fw::arg::text("line"))},
      {"agent_stop", on_main([](const AppHandle& app) { return agent_stop(app, app->state<AgentState>()); })},
      {"engine_health", on_main(engine_health)},
  };
}

}  // namespace kalvo

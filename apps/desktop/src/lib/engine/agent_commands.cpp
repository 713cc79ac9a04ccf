#include "agent_commands.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine_path.hpp"
#include "framework/debug_log.hpp"
#include "framework/os_error.hpp"
#include "line_rules.hpp"
#include "spawn.hpp"
#include "stdout_reader.hpp"

namespace kalvo {
namespace {

const char* const kPoisonedLock = "poisoned lock: another task failed inside";
const char* const kNotRunning = "o agente não está a correr";

std::atomic<uint64_t> last_engine_id{0};

Rejection launch_failure(const std::string& path, int error) {
  return Rejection{"não foi possível lançar `" + path + "`: " + os_error_text(error)};
}

SpawnPlan engine_plan(const std::string& path) {
  SpawnPlan plan;
  plan.program = path;
  plan.args = {"agent", "--no-leader", "stdio"};
  plan.pipe_stdin = true;
  if (const char* home = std::getenv("HOME")) plan.cwd = home;
  return plan;
}

}  // namespace

// The lock is held throughout, so two starts never race and a send never sees half a record.
CommandResult agent_start(const AppHandle& app, AgentState& agent) {
  auto guard = agent.process.lock();
  if (guard.poisoned()) return Rejection{kPoisonedLock};
  if (*guard) {
    if ((*guard)->process.try_wait() == ChildProcess::Poll::Running) return resolved();
    guard->reset();
  }
  std::string path = engine_path();
  auto started = spawn_child(engine_plan(path));
  if (const int* error = std::get_if<int>(&started)) return launch_failure(path, *error);
  Spawned& engine = std::get<Spawned>(started);
  uint64_t engine_id = ++last_engine_id;
  try {
    auto writer = std::make_unique<StdinWriter>(std::move(engine.stdin_writer));
    std::thread(agent_stdout_reader, app, std::move(engine.stdout_reader), std::move(engine.ended), engine_id).detach();
    const pid_t pid = engine.child.pid();
    guard->emplace(AgentProcess{engine_id, std::move(engine.child), std::move(writer)});
    fw::debug_line("engine", "o motor " + path + " começou (processo " + std::to_string(pid) + ")");
  } catch (const std::system_error& e) {
    // No thread for the engine: its owner kills and reaps it on the way out.
    return launch_failure(path, e.code().value());
  }
  return resolved();
}

// Only the queueing happens under the lock; the writer answers once the line is written.
void agent_send(const AppHandle&, AgentState& agent, const std::string& line, const fw::Responder& responder) {
  std::string refusal;
  {
    auto guard = agent.process.lock();
    if (guard.poisoned())
      refusal = kPoisonedLock;
    else if (!*guard)
      refusal = kNotRunning;
    else if (!(*guard)->stdin_writer)  // its output ended and its reader closed its input
      refusal = os_error_text(EPIPE);
    else
      (*guard)->stdin_writer->send(engine_message(line), [responder](std::optional<int> error) {
        if (error)
          responder.reject(os_error_text(*error));
        else
          responder.resolve(nullptr);
      });
  }
  if (!refusal.empty()) responder.reject(refusal);
}

void stop_agent(AgentState& agent) {
  auto guard = agent.process.lock();
  if (guard.poisoned()) return;
  std::optional<AgentProcess> record = std::exchange(*guard, std::nullopt);
  if (!record) return;
  record->process.kill_and_wait();
  record.reset();
}

CommandResult agent_stop(const AppHandle&, AgentState& agent) {
  stop_agent(agent);
  return resolved();
}

}  // namespace kalvo

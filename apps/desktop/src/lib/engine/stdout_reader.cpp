#include "stdout_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "agent_state.hpp"
#include "generated/shell_events.hpp"
#include "line_rules.hpp"

namespace kalvo {
namespace {

constexpr size_t kBufferSize = 8192;
// An engine whose relay ended early may still run with its input closed: it gets this
// long to exit by itself before it is killed.
constexpr auto kEarlyEndGrace = std::chrono::seconds(2);

// Relays lines until the stream ends (true) or the relay ends early (false).
bool relay_lines(const fw::AppHandle& app, int fd) {
  std::vector<char> buffer(kBufferSize);
  std::string pending;  // a line still waiting for its line feed
  const auto handle = [&app](std::string_view raw) {
    RelayStep step = relay_step(raw);
    if (step.kind == RelayStep::Kind::Relay) (void)app->emit(events::kAgentLine, Json(std::string(step.text)));
    return step.kind != RelayStep::Kind::End;
  };
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return pending.empty() || handle(pending);
    std::string_view chunk(buffer.data(), static_cast<size_t>(n));
    for (size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
      std::string_view line = chunk.substr(0, lf + 1);
      chunk.remove_prefix(lf + 1);
      if (!pending.empty()) {
        pending.append(line);
        line = pending;
      }
      if (!handle(line)) return false;
      pending.clear();
    }
    pending.append(chunk);
  }
}

// Takes the record out of the store when it is still this reader's engine.
std::optional<AgentProcess> take_own_record(const fw::AppHandle& app, uint64_t engine_id) {
  auto guard = app->state<AgentState>().process.lock();
  if (guard.poisoned() || !*guard || (*guard)->engine_id != engine_id) return std::nullopt;
  return std::exchange(*guard, std::nullopt);
}

}  // namespace

void agent_stdout_reader(const fw::AppHandle& app, UniqueFd output, uint64_t engine_id) {
  bool stream_ended = relay_lines(app, output.get());
  output.reset();
  Json code = nullptr;
  if (auto record = take_own_record(app, engine_id)) {
    record->stdin_writer.reset();
    if (stream_ended)
      record->process.wait();
    else if (!record->process.wait_until(std::chrono::steady_clock::now() + kEarlyEndGrace))
      record->process.kill_and_wait();
    if (auto exit_code = record->process.exit_code()) code = *exit_code;
  }
  (void)app->emit(events::kAgentExit, code);
}

}  // namespace kalvo

#include "stdout_reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "agent_state.hpp"
#include "framework/debug_log.hpp"
#include "generated/shell_events.hpp"
#include "line_rules.hpp"

namespace kalvo {
namespace {

constexpr size_t kBufferSize = 8192;
// Output not yet run by the pages: past this the reader reads no more, so the engine waits on
// its own pipe and nothing is lost or reordered.
constexpr size_t kUndeliveredBound = size_t{64} << 10;
// An engine whose output has ended may still run: it gets this long to exit by itself
// before it is killed.
constexpr auto kExitGrace = std::chrono::seconds(2);

// Once the engine has ended, its output is relayed until it stays silent this long: a member
// of its tree that escaped the kill and holds the output never holds back the exit.
constexpr int kSilenceAfterEndMs = 1000;

// Reaps the engine when it is still this reader's: that ends what is left of its tree, and
// with it the output that a child of the engine held open. Its input is closed at once, so
// later sends are refused rather than written into a pipe nobody reads.
void reap_ended_engine(const fw::AppHandle& app, uint64_t engine_id) {
  auto guard = app->state<AgentState>().process.lock();
  if (guard.poisoned() || !*guard || (*guard)->engine_id != engine_id) return;
  (*guard)->stdin_writer.reset();
  (void)(*guard)->process.try_wait();
}

// Waits until the output can be read; when the engine ends first, `on_ended` runs once. False
// when the relay ends: a failed wait, or silence on the output after the engine's end.
bool wait_readable(int fd, UniqueFd& ended, bool& engine_ended, const std::function<void()>& on_ended) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {ended.get(), POLLIN, 0}};
    int got = ::poll(fds, ended ? 2 : 1, engine_ended ? kSilenceAfterEndMs : -1);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return false;
    if (ended && fds[1].revents) {
      ended.reset();
      engine_ended = true;
      on_ended();
    }
    if (fds[0].revents) return true;
  }
}

// Relays lines until the stream ends or the relay ends early.
void relay_lines(const fw::AppHandle& app, int fd, UniqueFd& ended, const std::function<void()>& on_ended) {
  std::vector<char> buffer(kBufferSize);
  std::string pending;  // a line still waiting for its line feed
  bool engine_ended = false;
  const auto handle = [&app](std::string_view raw) {
    RelayStep step = relay_step(raw);
    if (step.kind == RelayStep::Kind::Relay) (void)app->emit(events::kAgentLine, Json(std::string(step.text)));
    return step.kind != RelayStep::Kind::End;
  };
  for (;;) {
    app->wait_for_pages(kUndeliveredBound);
    if (!wait_readable(fd, ended, engine_ended, on_ended)) return;
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) {
      if (!pending.empty()) handle(pending);
      return;
    }
    std::string_view chunk(buffer.data(), static_cast<size_t>(n));
    for (size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
      std::string_view line = chunk.substr(0, lf + 1);
      chunk.remove_prefix(lf + 1);
      if (!pending.empty()) {
        pending.append(line);
        line = pending;
      }
      if (!handle(line)) return;
      pending.clear();
    }
    pending.append(chunk);
  }
}

// Closes the engine's input and waits, bounded, for it to end. The record stays in the store
// meanwhile, so a stop or the quit can still end the engine; it is taken out once the engine
// has been reaped, or when the grace is over and it is killed. Gives the exit code, or null.
Json finish_own_engine(const fw::AppHandle& app, uint64_t engine_id) {
  const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    std::optional<AgentProcess> record;
    {
      auto guard = app->state<AgentState>().process.lock();
      if (guard.poisoned() || !*guard || (*guard)->engine_id != engine_id) return nullptr;
      (*guard)->stdin_writer.reset();
      if ((*guard)->process.try_wait() != ChildProcess::Poll::Running || std::chrono::steady_clock::now() >= deadline) {
        record.emplace(std::move(**guard));
        guard->reset();
      }
    }
    if (record) {
      record->process.kill_and_wait();
      if (auto code = record->process.exit_code()) return *code;
      return nullptr;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace

void agent_stdout_reader(const fw::AppHandle& app, UniqueFd output, UniqueFd ended, uint64_t engine_id) {
  relay_lines(app, output.get(), ended, [&app, engine_id] { reap_ended_engine(app, engine_id); });
  output.reset();
  const Json code = finish_own_engine(app, engine_id);
  fw::debug_line("engine", "o motor terminou com " + code.dump());
  (void)app->emit(events::kAgentExit, code);
}

}  // namespace kalvo

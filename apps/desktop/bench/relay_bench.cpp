// The engine relay against the pipe's own limit: a child writes 1,000,000 lines of 200
// bytes; the relay turns each into an event for a counting sink, while the baseline is
// `cat` of the same data through a pipe into a reader that only counts line feeds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "framework/fake/fake_app.hpp"
#include "lib/engine/agent_commands.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/engine/sigpipe.hpp"
#include "lib/engine/spawn.hpp"

namespace kalvo {
namespace {

constexpr size_t kLines = 1'000'000;
constexpr size_t kLineBytes = 200;  // with its line feed

struct Data {
  ~Data() { std::filesystem::remove_all(folder); }
  std::string folder;
  std::string lines;   // the data file
  std::string engine;  // a script that writes it
};

const Data& data() {
  static const Data made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvo-relay-bench-XXXXXX").string();
    Data d{mkdtemp(pattern.data()), "", ""};
    d.lines = d.folder + "/lines";
    d.engine = d.folder + "/engine";
    std::string line(kLineBytes - 1, 'a');
    line += '\n';
    std::ofstream out(d.lines, std::ios::binary);
    for (size_t i = 0; i < kLines; ++i) out << line;
    std::ofstream(d.engine) << "#!/bin/sh\nexec cat '" << d.lines << "'\n";
    chmod(d.engine.c_str(), 0755);
    return d;
  }();
  return made;
}

// Counts relayed lines and wakes the benchmark at the exit event.
class CountingApp : public fw::fake::FakeApp {
 public:
  using FakeApp::emit;
  fw::Status emit(const std::string& event, const Json&, fw::HeldEventHooks) override {
    if (event == "kalvo-agent-line") {
      ++lines;
      return fw::ok();
    }
    std::lock_guard lock(mutex);
    exited = true;
    ended.notify_all();
    return fw::ok();
  }
  void wait_exit() {
    std::unique_lock lock(mutex);
    ended.wait(lock, [this] { return exited; });
    exited = false;
  }
  size_t lines = 0;  // written by the one reader thread, read after its exit
  std::mutex mutex;
  std::condition_variable ended;
  bool exited = false;
};

void BM_RelayToCountingSink(benchmark::State& state) {
  ignore_sigpipe();
  setenv("KALVO_BIN", data().engine.c_str(), 1);
  auto app = std::make_shared<CountingApp>();
  app->states().manage(std::make_shared<AgentState>());
  fw::AppHandle handle = app;
  for (auto _ : state) {
    app->lines = 0;
    if (!agent_start(handle, app->state<AgentState>()).ok()) state.SkipWithError("no start");
    app->wait_exit();
    if (app->lines != kLines) state.SkipWithError("lines lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLines * kLineBytes));
}

void BM_CatThroughPipe(benchmark::State& state) {
  for (auto _ : state) {
    SpawnPlan plan;
    plan.program = "cat";
    plan.args = {data().lines};
    auto started = spawn_child(plan);
    auto& child = std::get<Spawned>(started);
    char buffer[8192];
    size_t lines = 0;
    for (ssize_t n; (n = ::read(child.stdout_reader.get(), buffer, sizeof buffer)) > 0;)
      for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', buffer + n - p))); ++p) ++lines;
    child.child.wait();
    if (lines != kLines) state.SkipWithError("lines lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLines * kLineBytes));
}

BENCHMARK(BM_RelayToCountingSink)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CatThroughPipe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace kalvo

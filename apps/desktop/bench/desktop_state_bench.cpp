// The main window pushes its desktop state on every render; an unchanged state must cost
// about what parsing its JSON text costs.
#include <benchmark/benchmark.h>

#include "framework/fake/fake_app.hpp"
#include "lib/shell/states.hpp"
#include "tray/tray_state.hpp"
#include "tray/tray_state_commands.hpp"

namespace kalvo {
namespace {

std::string state_text() {
  Json team = Json::array();
  const char* words[] = {"working", "thinking", "paused", "", "idle"};
  for (int i = 0; i < 20; ++i)
    team.push_back({{"id", "agent-" + std::to_string(i) + "-7f3a9c2e"},
                    {"name", "Zel número " + std::to_string(i)},
                    {"state", words[i % 5]},
                    {"unread", i % 3},
                    {"background", i % 4},
                    {"color", "violet"},
                    {"status", "online"}});
  Json approvals = Json::array();
  for (int i = 0; i < 5; ++i)
    approvals.push_back({{"id", "approval-" + std::to_string(i)},
                         {"title", "Executar o comando de implantação no servidor " + std::to_string(i)},
                         {"question", i % 2 == 0}});
  return Json{{"unread", 7}, {"attention", 5}, {"team", team}, {"approvals", approvals}}.dump();
}

// An app whose menu-bar icon has already applied the state.
std::shared_ptr<fw::fake::FakeApp> app_showing(const DesktopState& state) {
  auto app = std::make_shared<fw::fake::FakeApp>();
  app->states().manage(std::make_shared<Flags>());
  app->states().manage(std::make_shared<TrayState>());
  auto record = std::make_shared<fw::fake::FakeTray::Record>();
  *app->state<TrayState>().data.lock() = TrayData{
      std::make_unique<fw::fake::FakeTray>(record), std::vector<uint8_t>(64 * 64 * 4), 64, 64, state, false, true};
  return app;
}

DesktopState decoded(const Json& value) { return deserialize_desktop_state(value).value(); }

void PlainParse(benchmark::State& bench) {
  const std::string text = state_text();
  for (auto _ : bench) benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(PlainParse);

// What the command costs once the framework has parsed the call: decode and compare.
void DesktopStateUnchanged(benchmark::State& bench) {
  const Json value = Json::parse(state_text());
  auto app = app_showing(decoded(value));
  const fw::AppHandle handle = app;
  for (auto _ : bench) {
    auto state = deserialize_desktop_state(value);
    benchmark::DoNotOptimize(desktop_state(handle, std::move(state).value()));
  }
  if (!app->events().empty()) bench.SkipWithError("the unchanged state was applied again");
}
BENCHMARK(DesktopStateUnchanged);

// The whole road from the text: parse, decode and compare.
void DesktopStateUnchangedFromText(benchmark::State& bench) {
  const std::string text = state_text();
  auto app = app_showing(decoded(Json::parse(text)));
  const fw::AppHandle handle = app;
  for (auto _ : bench) {
    auto state = deserialize_desktop_state(Json::parse(text));
    benchmark::DoNotOptimize(desktop_state(handle, std::move(state).value()));
  }
  if (!app->events().empty()) bench.SkipWithError("the unchanged state was applied again");
}
BENCHMARK(DesktopStateUnchangedFromText);

}  // namespace
}  // namespace kalvo

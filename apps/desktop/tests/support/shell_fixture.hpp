#pragma once
// A FakeApp with the shell's four states, as start-up puts them.
#include <memory>

#include "framework/fake/fake_app.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/states.hpp"
#include "panel/panel_state.hpp"
#include "tray/tray_state.hpp"

namespace kalvo::test {

inline std::shared_ptr<fw::fake::FakeApp> make_shell_app(std::vector<std::string> args = {"/usr/bin/kalvo"}) {
  auto app = std::make_shared<fw::fake::FakeApp>(std::move(args));
  app->states().manage(std::make_shared<AgentState>());
  app->states().manage(std::make_shared<Flags>());
  app->states().manage(std::make_shared<PanelState>());
  app->states().manage(std::make_shared<TrayState>());
  return app;
}

// The same with the four windows, all hidden.
inline std::shared_ptr<fw::fake::FakeApp> app_with_windows() {
  auto app = make_shell_app();
  for (const char* label : {"main", "tray", "toast", "quick"}) {
    fw::WindowDef def;
    def.label = label;
    def.visible = false;
    app->create_window(def);
  }
  return app;
}

// Calls a command through the dispatcher and captures its one answer.
struct Answer {
  bool found = false;
  bool answered = false;
  bool ok = false;
  Json value;
};

Answer call_command(const std::shared_ptr<fw::fake::FakeApp>& app, const std::string& name, fw::Payload payload,
                    const std::string& window = "main");

}  // namespace kalvo::test

#pragma once
// A FakeApp set up as start-up sets up the real one: its managed states from put_states, its
// windows from the real definitions, and page calls through the real dispatcher.
#include <gtest/gtest.h>

#include <memory>

#include "framework/fake/fake_app.hpp"
#include "lib/dispatcher.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/shell/generated_config.hpp"
#include "lib/shell/states.hpp"
#include "lib/startup.hpp"
#include "panel/panel_state.hpp"
#include "panel/window_defs.hpp"
#include "tray/tray_state.hpp"

namespace kalvo::test {

inline std::shared_ptr<fw::fake::FakeApp> make_shell_app(std::vector<std::string> args = {"/usr/bin/kalvo"}) {
  auto app = std::make_shared<fw::fake::FakeApp>(std::move(args));
  put_states(app->states());
  return app;
}

// The same with the four windows, all hidden.
inline std::shared_ptr<fw::fake::FakeApp> app_with_windows() {
  auto app = make_shell_app();
  for (fw::WindowDef def : {app_config().main_window, tray_panel_window(), toast_window(), quick_window()}) {
    def.visible = false;
    EXPECT_TRUE(app->create_window(def).ok());
  }
  return app;
}

// One call's answer, as the page would get it.
struct Answer {
  bool found = false;
  bool answered = false;
  bool ok = false;
  Json value;
};

// A call from `window`'s own page whose answer lands in `answer`.
inline fw::Invocation page_call(const std::string& name, fw::Payload payload, const std::string& window,
                                Answer& answer) {
  return fw::Invocation{name, std::move(payload), window, window, fw::Responder([&answer](bool ok, Json value) {
                          answer.answered = true;
                          answer.ok = ok;
                          answer.value = std::move(value);
                        })};
}

// Calls a command through the dispatcher and captures its one answer.
inline Answer call_command(const std::shared_ptr<fw::fake::FakeApp>& app, const std::string& name, fw::Payload payload,
                           const std::string& window = "main") {
  Answer answer;
  fw::Invocation call = page_call(name, std::move(payload), window, answer);
  fw::AppHandle handle = app;
  answer.found = dispatch_command(handle, call);
  return answer;
}

}  // namespace kalvo::test

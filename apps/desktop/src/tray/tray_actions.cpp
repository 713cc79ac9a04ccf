#include "tray_actions.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "framework/error_line.hpp"
#include "lib/engine/agent_commands.hpp"
#include "lib/shell/events.hpp"
#include "lib/shell/main_window.hpp"
#include "lib/shell/states.hpp"
#include "panel/quick_window.hpp"
#include "panel/tray_panel.hpp"
#include "refresh_tray.hpp"
#include "tray_action_plan.hpp"
#include "tray_state.hpp"
#include "updates/check_updates.hpp"

namespace kalvo {

namespace {

void start_update_check(const fw::AppHandle& app) {
  try {
    std::thread(check_updates_and_notify, app).detach();
  } catch (const std::system_error& error) {
    fw::write_error_line(std::string("não foi possível procurar atualizações: ") + error.what());
  }
}

void quit(const fw::AppHandle& app) {
  app->state<Flags>().quitting.store(true);
  if (app->request_exit(0)) return;  // the exit event stops the engine
  stop_agent(app->state<AgentState>());
  // The pool's threads may still run: end without running static destructors under them.
  std::fflush(nullptr);
  std::_Exit(0);
}

// Switches from the cached flag, caches what the facility then reports, and refreshes the
// icon with the last applied state so that the check mark follows.
void toggle_autostart(const fw::AppHandle& app) {
  Flags& flags = app->state<Flags>();
  (void)app->set_autostart(!flags.autostart.load());
  const bool now_on = autostart_enabled(app);
  flags.autostart.store(now_on);
  std::optional<DesktopState> last;
  {
    auto guard = app->state<TrayState>().data.lock();
    if (guard.poisoned() || !guard->has_value()) return;
    last = (*guard)->last_state;
  }
  refresh_tray(app, std::move(*last), now_on);
}

}  // namespace

bool autostart_enabled(const fw::AppHandle& app) {
  auto answer = app->autostart_enabled();
  return answer.ok() && answer.value();
}

void handle_tray_action(const fw::AppHandle& app, const std::string& id) {
  const TrayActionPlan plan = plan_tray_action(id);
  // A screen asked for by name wins over the last toast's agent, which the focus the main
  // window then gains would open over it.
  if (plan.show_main && plan.event) (void)take_last_toast(app->state<Flags>());
  // Before the show: the page takes up the screen asked for while the window is still hidden, and
  // says it has drawn once that screen is drawn, so the window never shows the one before.
  if (plan.event) (void)emit_tray_action(app, plan.event->action, plan.event->id);
  if (plan.show_main) show_main_window(app);
  switch (plan.effect) {
    case TrayEffect::None: break;
    case TrayEffect::ToggleQuick: toggle_quick_window(app); break;
    case TrayEffect::CheckUpdates: start_update_check(app); break;
    case TrayEffect::Quit: quit(app); break;
    case TrayEffect::ToggleAutostart: toggle_autostart(app); break;
  }
}

void on_tray_menu_event(const fw::AppHandle& app, const std::string& item_id) { handle_tray_action(app, item_id); }

CommandResult tray_action(const AppHandle& app, const std::string& id) {
  if (!tray_action_keeps_panel(id)) hide_tray_panel(app);
  handle_tray_action(app, id);
  return resolved();
}

CommandResult open_main(const AppHandle& app, const std::optional<std::string>& bot_id) {
  hide_quick_window(app);
  if (bot_id) (void)emit_tray_action(app, "bot", *bot_id);  // before the show, as above
  show_main_window(app);
  return resolved();
}

}  // namespace kalvo

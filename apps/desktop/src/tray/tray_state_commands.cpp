/*
 * Page commands that push a new desktop state, with the current autostart flag, into the menu-bar
 * icon, and read back the last state it showed.
 */
#include "tray_state_commands.hpp"

#include "lib/shell/states.hpp"
#include "refresh_tray.hpp"
#include "tray_state.hpp"

namespace kalvo {

CommandResult desktop_state(const AppHandle& app, DesktopState state) {
  refresh_tray(app, std::move(state), app->state<Flags>().autostart.load());
  return resolved();
}

CommandResult tray_state(const AppHandle& app) {
  DesktopState last;
  {
    auto guard = app->state<TrayState>().data.lock();
    // A poisoned lock, or an icon not yet created, answers with a default-constructed state.
    if (!guard.poisoned() && guard->has_value()) last = (*guard)->last_state;
  }
  return desktop_state_value(last);
}

}  // namespace kalvo

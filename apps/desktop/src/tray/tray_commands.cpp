/*
 * Binds each tray command name to its handler through on_main. Arguments are decoded by name, and
 * "state" goes through the strict desktop-state reader, so a malformed snapshot is turned down
 * before desktop_state runs.
 */
#include "tray_commands.hpp"

#include "desktop_state.hpp"
#include "lib/shell/main_window.hpp"
#include "tray_actions.hpp"
#include "tray_state_commands.hpp"

namespace kalvo {

CommandTable tray_commands() {
  using namespace fw::arg;
  return {
      {commands::kDesktopState, on_main(desktop_state, record("state", deserialize_desktop_state))},
      {commands::kTrayState, on_main(tray_state)},
      {commands::kTrayAction, on_main(tray_action, text("id"))},
      {commands::kOpenMain, on_main(open_main, optional_text("botId"))},
      {commands::kMainDrawn, on_main(main_drawn)},
  };
}

}  // namespace kalvo

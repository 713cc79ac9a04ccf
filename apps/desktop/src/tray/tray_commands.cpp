#include "tray_commands.hpp"

#include "desktop_state.hpp"
#include "lib/shell/main_window.hpp"
#include "tray_actions.hpp"
#include "tray_state_commands.hpp"

namespace kalvo {

CommandTable tray_commands() {
  using namespace fw::arg;
  return {
      {"desktop_state", on_main(desktop_state, record("state", deserialize_desktop_state))},
      {"tray_state", on_main(tray_state)},
      {"tray_action", on_main(tray_action, text("id"))},
      {"open_main", on_main(open_main, optional_text("botId"))},
      {"main_drawn", on_main(main_drawn)},
  };
}

}  // namespace kalvo

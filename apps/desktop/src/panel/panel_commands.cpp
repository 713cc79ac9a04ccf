#include "panel_commands.hpp"

#include "quick_window.hpp"
#include "toast_window.hpp"
#include "tray_panel.hpp"

namespace kalvo {

CommandTable panel_commands() {
  using namespace fw::arg;
  return {
      {"panel_resize", on_main(panel_resize, number("height"))},
      {"panel_hide", on_main(panel_hide)},
      {"quick_say", on_main(quick_say, text("text"))},
      {"quick_hide", on_main(quick_hide)},
      {"quick_resize", on_main(quick_resize, number("height"))},
      {"quick_drawn", on_main(quick_drawn)},
      {"notify", on_main(notify, text("title"), text("body"), optional_text("botId"), optional_json("meta"))},
      {"toast_resize", on_main(toast_resize, number("height"))},
      {"toast_hide", on_main(toast_hide)},
      {"toast_drawn", on_main(toast_drawn)},
  };
}

}  // namespace kalvo

/*
 * Maps each small-window command to its handler, together with the named arguments it reads:
 * required heights and texts, optional show numbers, an optional bot id and optional meta JSON.
 */
#include "panel_commands.hpp"

#include "quick_window.hpp"
#include "toast_window.hpp"
#include "tray_panel.hpp"

namespace kalvo {

CommandTable panel_commands() {
  using namespace fw::arg;
  // The hide commands take an optional show number so that a hide answering an earlier show can be
  // voided, and the drawn and toast_hide commands take no arguments.
  return {
      {commands::kPanelResize, on_main(panel_resize, number("height"))},
      {commands::kPanelHide, on_main(panel_hide, optional_number("show"))},
      {commands::kQuickSay, on_main(quick_say, text("text"))},
      {commands::kQuickHide, on_main(quick_hide, optional_number("show"))},
      {commands::kQuickResize, on_main(quick_resize, number("height"))},
      {commands::kQuickDrawn, on_main(quick_drawn)},
      {commands::kNotify, on_main(notify, text("title"), text("body"), optional_text("botId"), optional_json("meta"))},
      {commands::kToastResize, on_main(toast_resize, number("height"))},
      {commands::kToastHide, on_main(toast_hide)},
      {commands::kToastDrawn, on_main(toast_drawn)},
  };
}

}  // namespace kalvo

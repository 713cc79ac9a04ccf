#pragma once
// The tray panel "tray": placed under the menu-bar icon by a click, sized and hidden by its page.
#include <optional>

#include "lib/shell/command_table.hpp"

namespace kalvo {

// The menu-bar icon's click handler; `panel_ok` says whether the tray panel was created.
// A left-button release hides a visible panel, else places it under the icon and shows it.
void handle_tray_icon_event(bool panel_ok, const fw::AppHandle& app, const fw::TrayClick& click);
void hide_tray_panel(const AppHandle& app);

CommandResult panel_resize(const AppHandle& app, double height);
CommandResult panel_hide(const AppHandle& app, std::optional<double> show);

}  // namespace kalvo

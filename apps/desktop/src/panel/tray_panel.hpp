#pragma once
#include "../framework/app.hpp"

namespace kalvo {

// The menu-bar icon's click handler; `panel_ok` says whether the tray panel was created.
// A left-button release hides a visible panel, else places it under the icon and shows it.
void handle_tray_icon_event(bool panel_ok, const fw::AppHandle& app, const fw::TrayClick& click);

}  // namespace kalvo

#pragma once
// The menu-bar icon of the set-up step: the embedded mark, the first menu from the empty
// state, and the handlers of its menu and clicks.
#include "framework/app.hpp"

namespace kalvo {

// Builds the icon and fills TrayState; returns whether the icon exists. A failure to create
// it writes its standard-error line.
bool setup_tray_icon(const fw::AppHandle& app, bool panel_ok);

}  // namespace kalvo

#pragma once
#include "desktop_state.hpp"
#include "framework/app.hpp"

namespace kalvo {

// Applies a state to the menu-bar icon under the TrayState lock: nothing when the state,
// the start-at-login flag and the red dot are as last applied; the image is redrawn only
// when the red dot comes on or goes off. Does nothing without an icon or on a poisoned lock.
void refresh_tray(const fw::AppHandle& app, DesktopState state, bool autostart);

}  // namespace kalvo

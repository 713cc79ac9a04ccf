#pragma once
// The three small windows the set-up step creates.
#include "framework/window.hpp"

namespace kalvo {

fw::WindowDef tray_panel_window();
fw::WindowDef toast_window();
fw::WindowDef quick_window();

}  // namespace kalvo

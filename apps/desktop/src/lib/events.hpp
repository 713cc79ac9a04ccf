#pragma once
// Events the shell sends to every window.
#include <string>

#include "../framework/app.hpp"

namespace kalvo {

// "kalvo-tray-action" with {action, id}.
fw::Status emit_tray_action(const fw::AppHandle& app, const std::string& action, const std::string& id);
// "kalvo-window-visible": whether the main window is shown.
fw::Status emit_window_visible(const fw::AppHandle& app, bool visible);

}  // namespace kalvo

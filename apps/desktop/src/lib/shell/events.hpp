#pragma once
// Events the shell sends to every window.
#include <string>

#include "framework/app.hpp"

namespace kalvo {

// "kalvo-tray-action" with {action, id}.
fw::Status emit_tray_action(const fw::AppHandle& app, const std::string& action, const std::string& id);
// "kalvo-window-visible" false.
fw::Status emit_window_hidden(const fw::AppHandle& app);

}  // namespace kalvo

#pragma once
// What the menu-bar icon says about a state: the red dot and the one-line summary.
#include <string>

#include "desktop_state.hpp"

namespace kalvo {

// The red dot: something unread or something that waits.
bool badge_on(const DesktopState& state);

// "2 a trabalhar · 1 à tua espera", one part alone, or "Tudo calmo".
std::string tray_summary(const DesktopState& state);

// The tooltip and the menu's first line: "Kalvo — " and the summary.
std::string tray_title(const DesktopState& state);

}  // namespace kalvo

#pragma once
// The native menu of the menu-bar icon as a plain model: the menu facility builds the
// native menu from it.
#include <string>

#include "desktop_state.hpp"
#include "framework/facilities.hpp"

namespace kalvo {

using TrayMenuEntry = fw::MenuNode;

std::vector<TrayMenuEntry> build_tray_menu_model(const DesktopState& state, bool autostart,
                                                 const std::string& shortcut_label);

// "Ana — suspenso · 2 em paralelo · mensagens novas"
std::string agent_line(const TeamMember& member);

}  // namespace kalvo

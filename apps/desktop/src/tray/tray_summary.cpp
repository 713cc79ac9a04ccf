/*
 * Derives the red dot and the one-line Portuguese summary shown by the menu-bar icon from a
 * desktop state.
 */
#include "tray_summary.hpp"

#include <algorithm>

namespace kalvo {

bool badge_on(const DesktopState& state) {
  return state.unread != 0 || state.attention != 0 || !state.approvals.empty();
}

std::string tray_summary(const DesktopState& state) {
  const auto working = std::count_if(state.team.begin(), state.team.end(), [](const TeamMember& m) {
    return m.state == "working" || m.state == "thinking" || m.background > 0;
  });
  // Waiting is the larger of the two counts, not their sum: 2 approvals and attention 1 give 2.
  const uint64_t waiting = std::max<uint64_t>(state.approvals.size(), state.attention);
  std::string summary;
  if (working > 0) summary = std::to_string(working) + " a trabalhar";
  if (waiting > 0) summary += (summary.empty() ? "" : " · ") + std::to_string(waiting) + " à tua espera";
  return summary.empty() ? "Tudo calmo" : summary;
}

std::string tray_title(const DesktopState& state) { return "Kalvo — " + tray_summary(state); }

}  // namespace kalvo

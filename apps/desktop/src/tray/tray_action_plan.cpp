/*
 * Turns a tray action id into a plan with no side effects: whether to show the main window, which
 * event to send, and one effect. Fixed ids are tried first, then prefix:rest ids, which
 * tray_action_id builds.
 */
#include "tray_action_plan.hpp"

#include "generated/shell_commands.hpp"

namespace kalvo {

using namespace tray_actions;

TrayActionPlan plan_tray_action(std::string_view id) {
  if (id == kOpen) return {true, std::nullopt, TrayEffect::None};
  if (id == kTeam || id == kSettings) return {true, TrayActionEvent{std::string(id), ""}, TrayEffect::None};
  if (id == kQuick) return {false, std::nullopt, TrayEffect::ToggleQuick};
  if (id == kUpdate) return {false, std::nullopt, TrayEffect::CheckUpdates};
  if (id == kQuit) return {false, std::nullopt, TrayEffect::Quit};
  if (id == kAutostart) return {false, std::nullopt, TrayEffect::ToggleAutostart};

  const size_t colon = id.find(':');
  // An unknown id without a colon plans nothing: every field keeps its default.
  if (colon == std::string_view::npos) return {};
  const std::string_view prefix = id.substr(0, colon);
  // Everything after the first colon is kept whole, so "bot:a:b" carries the id "a:b".
  TrayActionEvent event{std::string(prefix), std::string(id.substr(colon + 1))};
  // Opening an agent or an approval brings up the main window. Approve and reject only send their
  // event.
  if (prefix == kBot || prefix == kApprovalOpen) return {true, std::move(event), TrayEffect::None};
  if (prefix == kApprove || prefix == kReject) return {false, std::move(event), TrayEffect::None};
  return {};
}

std::string tray_action_id(std::string_view prefix, std::string_view id) {
  std::string joined(prefix);
  joined += ':';
  joined += id;
  return joined;
}

bool tray_action_keeps_panel(std::string_view id) {
  const size_t colon = id.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? "" : id.substr(0, colon);
  // An id without a colon has an empty prefix, so among such ids only the exact start-at-login id
  // keeps the panel open.
  return prefix == kApprove || prefix == kReject || id == kAutostart;
}

}  // namespace kalvo

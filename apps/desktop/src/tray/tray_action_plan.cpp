#include "tray_action_plan.hpp"

namespace kalvo {

TrayActionPlan plan_tray_action(std::string_view id) {
  if (id == "open") return {true, std::nullopt, TrayEffect::None};
  if (id == "team" || id == "settings") return {true, TrayActionEvent{std::string(id), ""}, TrayEffect::None};
  if (id == "quick") return {false, std::nullopt, TrayEffect::ToggleQuick};
  if (id == "update") return {false, std::nullopt, TrayEffect::CheckUpdates};
  if (id == "quit") return {false, std::nullopt, TrayEffect::Quit};
  if (id == "autostart") return {false, std::nullopt, TrayEffect::ToggleAutostart};

  const size_t colon = id.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view prefix = id.substr(0, colon);
  TrayActionEvent event{std::string(prefix), std::string(id.substr(colon + 1))};
  if (prefix == "bot" || prefix == "approval-open") return {true, std::move(event), TrayEffect::None};
  if (prefix == "approve" || prefix == "reject") return {false, std::move(event), TrayEffect::None};
  return {};
}

bool tray_action_keeps_panel(std::string_view id) {
  return id.starts_with("approve:") || id.starts_with("reject:") || id == "autostart";
}

}  // namespace kalvo

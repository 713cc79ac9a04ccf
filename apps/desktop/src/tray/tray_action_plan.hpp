#pragma once
// What a tray action id asks for, worked out without touching anything.
#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

enum class TrayEffect { None, ToggleQuick, CheckUpdates, Quit, ToggleAutostart };

struct TrayActionEvent {
  std::string action;
  std::string id;
  bool operator==(const TrayActionEvent&) const = default;
};

struct TrayActionPlan {
  bool show_main = false;                // first
  std::optional<TrayActionEvent> event;  // then "kalvo-tray-action" to all windows
  TrayEffect effect = TrayEffect::None;
  bool operator==(const TrayActionPlan&) const = default;
};

// Plain ids match whole; prefixed ids split at the first colon. Anything else: nothing.
TrayActionPlan plan_tray_action(std::string_view id);

// A prefixed id: "bot:" and the agent's id.
std::string tray_action_id(std::string_view prefix, std::string_view id);

// The tray panel stays open for approve, reject and the start-at-login switch.
bool tray_action_keeps_panel(std::string_view id);

}  // namespace kalvo

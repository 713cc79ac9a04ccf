#pragma once
// The bodies of the shell's page commands and the shell operations shared across folders.
#include <optional>
#include <string>
#include <variant>

#include "../framework/app.hpp"
#include "../tray/desktop_state.hpp"

namespace kalvo {

using fw::AppHandle;
struct AgentState;

struct Rejection {
  std::string text;
};
// The command's JSON result, or the text that rejects the call.
using CommandResult = std::variant<Json, Rejection>;
inline CommandResult resolved() { return Json(nullptr); }

// The global shortcut's label, shown in the menu and reported to the pages.
inline constexpr const char* kQuickShortcutLabel = "⌥Espaço";

// Desktop information and updates (lib/, updates/).
CommandResult desktop_info(const AppHandle& app);

// Desktop surfaces (tray/, panel/).
CommandResult desktop_state(const AppHandle& app, DesktopState state);
CommandResult tray_state(const AppHandle& app);
CommandResult tray_action(const AppHandle& app, const std::string& id);
CommandResult open_main(const AppHandle& app, const std::optional<std::string>& bot_id);
CommandResult panel_resize(const AppHandle& app, double height);
CommandResult panel_hide(const AppHandle& app);
CommandResult quick_say(const AppHandle& app, const std::string& text);
CommandResult quick_hide(const AppHandle& app);
CommandResult quick_resize(const AppHandle& app, double height);
CommandResult notify(const AppHandle& app, const std::string& title, const std::string& body,
                     const std::optional<std::string>& bot_id, const std::optional<Json>& meta);
CommandResult toast_resize(const AppHandle& app, double height);
CommandResult toast_hide(const AppHandle& app);
CommandResult system_info(const AppHandle& app);
CommandResult set_traffic_lights(const AppHandle& app, const fw::Invocation& call, bool visible);

// Local engine (lib/engine/).
CommandResult agent_start(const AppHandle& app, AgentState& agent);
// Hands the line to the engine's ordered writer and answers through the responder once it
// is written (or the write failed), so a full pipe never holds the event loop.
void agent_send(const AppHandle& app, AgentState& agent, const std::string& line, fw::Responder responder);
CommandResult agent_stop(const AppHandle& app, AgentState& agent);
CommandResult engine_health(const AppHandle& app);
// Kills and reaps the recorded engine; nothing when none runs or the lock is poisoned.
void stop_agent(AgentState& agent);

// Set-up pieces of the desktop surfaces. Both write their own standard-error line.
// Builds the menu-bar icon and fills TrayState; returns whether the icon exists.
bool setup_tray_icon(const AppHandle& app, bool panel_ok);
void on_quick_shortcut(const AppHandle& app, fw::ShortcutState state);
void hide_tray_panel(const AppHandle& app);
// Shows the toast window (or a system notification) and records the agent it names.
void show_toast(const AppHandle& app, const std::string& title, const std::string& body,
                const std::optional<std::string>& bot_id, const Json& extra);

}  // namespace kalvo

/*
 * Builds the tray's native menu from a state: a title line, up to eight agents, up to five
 * approvals under a heading, then the fixed actions and the start-at-login check item. Info
 * entries differ from actions only in their last flag, false instead of true. Action ids come from
 * tray_action_id and the tray_actions constants, so plan_tray_action can read them back.
 */
#include "tray_menu_model.hpp"

#include <algorithm>

#include "generated/shell_commands.hpp"
#include "shorten_text.hpp"
#include "tray_action_plan.hpp"
#include "tray_summary.hpp"

namespace kalvo {

namespace {

using namespace tray_actions;

constexpr size_t kAgentsShown = 8;
constexpr size_t kApprovalsShown = 5;

// Any state not listed here, the empty one included, falls back to the last text.
const char* state_text(const std::string& state) {
  if (state == "working") return "a trabalhar";
  if (state == "thinking") return "a pensar";
  if (state == "paused") return "suspenso";
  return "livre";
}

fw::MenuItem info(const char* id, std::string text) { return fw::MenuItem{id, std::move(text), false}; }
fw::MenuItem action(std::string id, std::string text) { return fw::MenuItem{std::move(id), std::move(text), true}; }

// A question gets one entry that opens it. Any other approval gets a submenu with approve, reject
// and open. Titles are cut to 44 and 48 scalars.
TrayMenuEntry approval_entry(const PendingApproval& approval) {
  if (approval.question)
    return action(tray_action_id(kApprovalOpen, approval.id), "Responder: " + shorten_text(approval.title, 44));
  return fw::MenuSubmenu{shorten_text(approval.title, 48),
                         {action(tray_action_id(kApprove, approval.id), "Aprovar"),
                          action(tray_action_id(kReject, approval.id), "Recusar"), fw::MenuSeparator{},
                          action(tray_action_id(kApprovalOpen, approval.id), "Abrir na app")}};
}

}  // namespace

// Example: background 2 with unread 3 gives "name — state · 2 em paralelo · mensagens novas". The
// unread count itself is never shown, only that it is above zero.
std::string agent_line(const TeamMember& member) {
  std::string line = shorten_text(member.name, 24) + " — " + state_text(member.state);
  if (member.background > 0) line += " · " + std::to_string(member.background) + " em paralelo";
  if (member.unread > 0) line += " · mensagens novas";
  return line;
}

std::vector<TrayMenuEntry> build_tray_menu_model(const DesktopState& state, bool autostart,
                                                 const std::string& shortcut_label) {
  std::vector<TrayMenuEntry> menu;
  menu.emplace_back(info("title", tray_title(state)));
  menu.emplace_back(fw::MenuSeparator{});

  const size_t agents = std::min(state.team.size(), kAgentsShown);
  for (size_t i = 0; i < agents; ++i)
    menu.emplace_back(action(tray_action_id(kBot, state.team[i].id), agent_line(state.team[i])));
  // Example: 11 agents show the first 8, followed by "… e mais 3".
  if (state.team.size() > kAgentsShown)
    menu.emplace_back(info("more-team", "… e mais " + std::to_string(state.team.size() - kAgentsShown)));
  if (state.team.empty()) menu.emplace_back(info("no-team", "Ainda não tens Zels"));

  // With no approvals, the section and its separator are left out entirely.
  if (!state.approvals.empty()) {
    menu.emplace_back(fw::MenuSeparator{});
    menu.emplace_back(info("waiting", "À tua espera"));
    const size_t shown = std::min(state.approvals.size(), kApprovalsShown);
    for (size_t i = 0; i < shown; ++i) menu.push_back(approval_entry(state.approvals[i]));
    if (state.approvals.size() > kApprovalsShown)
      menu.emplace_back(info("more-approvals", "… e mais " + std::to_string(state.approvals.size() - kApprovalsShown)));
  }

  menu.emplace_back(fw::MenuSeparator{});
  menu.emplace_back(action(kOpen, "Abrir o Kalvo"));
  menu.emplace_back(action(kQuick, "Falar com o Chefe (" + shortcut_label + ")"));
  menu.emplace_back(fw::MenuSeparator{});
  menu.emplace_back(fw::MenuCheckItem{kAutostart, "Abrir ao iniciar o computador", autostart, true});
  menu.emplace_back(action(kUpdate, "Procurar atualizações"));
  menu.emplace_back(fw::MenuSeparator{});
  menu.emplace_back(action(kQuit, "Sair do Kalvo"));
  return menu;
}

}  // namespace kalvo

/*
 * Checks the tray menu model and the text shortening it relies on. build_tray_menu_model takes a
 * DesktopState, the autostart flag and a shortcut label. menu_picture flattens the result into
 * "id|text|state" strings, with submenus written as "sub title{...}". The tests compare whole
 * menus: a disabled title, the agent lines, a waiting section for approvals and the fixed ending
 * kTail. agent_line and shorten_text are also checked on their own.
 */
#include <gtest/gtest.h>

#include "surfaces_fixture.hpp"
#include "tray/shorten_text.hpp"
#include "tray/tray_menu_model.hpp"

namespace kalvo::test {
namespace {

// This is the fixed ending for the shortcut "⌥Espaço". Index 4 is the autostart check item, which
// with_tail can switch to checked.
const std::vector<std::string> kTail = {"---",
                                        "open|Abrir o Kalvo|on",
                                        "quick|Falar com o Chefe (⌥Espaço)|on",
                                        "---",
                                        "check autostart|Abrir ao iniciar o computador|unchecked",
                                        "update|Procurar atualizações|on",
                                        "---",
                                        "quit|Sair do Kalvo|on"};

// head is taken by value and the tail is a copy, so kTail itself is never changed between tests.
std::vector<std::string> with_tail(std::vector<std::string> head, bool autostart = false) {
  auto tail = kTail;
  if (autostart) tail[4] = "check autostart|Abrir ao iniciar o computador|checked";
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Ids run "a0", "a1", … and names "Zel 0", "Zel 1", …. The state is empty, so every line ends in
// "— livre".
std::vector<TeamMember> agents(size_t n) {
  std::vector<TeamMember> team;
  for (size_t i = 0; i < n; ++i)
    team.push_back({"a" + std::to_string(i), "Zel " + std::to_string(i), "", 0, 0, "", ""});
  return team;
}

// With no agents, a disabled "no-team" line stands in for the agent lines. The autostart flag only
// changes the check mark.
TEST(TrayMenuModel, EmptyStateWithoutAgents) {
  EXPECT_EQ(menu_picture(build_tray_menu_model(DesktopState{}, false, "⌥Espaço")),
            with_tail({"title|Kalvo — Tudo calmo|off", "---", "no-team|Ainda não tens Zels|off"}));
  EXPECT_EQ(menu_picture(build_tray_menu_model(DesktopState{}, true, "⌥Espaço")),
            with_tail({"title|Kalvo — Tudo calmo|off", "---", "no-team|Ainda não tens Zels|off"}, true));
}

// At most 8 agent lines are shown, and the rest are counted on a disabled "more-team" line. For
// example, 20 agents give 8 lines and "… e mais 12"; 8 agents give no extra line.
TEST(TrayMenuModel, ListsAtMostEightAgents) {
  struct Case {
    size_t agents;
    size_t lines;
    const char* more;  // nullptr: no "more" line
  } cases[] = {
      {1, 1, nullptr}, {8, 8, nullptr}, {9, 8, "more-team|… e mais 1|off"}, {20, 8, "more-team|… e mais 12|off"}};
  for (const auto& c : cases) {
    auto menu = menu_picture(build_tray_menu_model(DesktopState{0, 0, agents(c.agents), {}}, false, "⌥Espaço"));
    std::vector<std::string> head = {"title|Kalvo — Tudo calmo|off", "---"};
    for (size_t i = 0; i < c.lines; ++i)
      head.push_back("bot:a" + std::to_string(i) + "|Zel " + std::to_string(i) + " — livre|on");
    if (c.more) head.push_back(c.more);
    EXPECT_EQ(menu, with_tail(head)) << c.agents;
  }
}

// Approvals keep the state's order. One whose third field is true becomes a single "Responder:"
// item that opens the app. The others become submenus with approve, reject and open. Only five are
// shown, so the sixth becomes "… e mais 1", while the title still counts all 6.
TEST(TrayMenuModel, ApprovalsInThePagesOrderAtMostFive) {
  DesktopState state;
  state.approvals = {{"q1", "Qual pasta?", true}, {"d1", "Apagar ficheiros", false},
                     {"d2", "b", false},          {"d3", "c", false},
                     {"d4", "d", false},          {"d5", "e", false}};
  auto menu = menu_picture(build_tray_menu_model(state, false, "⌥Espaço"));
  auto decision = [](const std::string& id, const std::string& title) {
    return "sub " + title + "{approve:" + id + "|Aprovar|on;reject:" + id + "|Recusar|on;---;approval-open:" + id +
           "|Abrir na app|on;}";
  };
  EXPECT_EQ(menu, with_tail({"title|Kalvo — 6 à tua espera|off", "---", "no-team|Ainda não tens Zels|off", "---",
                             "waiting|À tua espera|off", "approval-open:q1|Responder: Qual pasta?|on",
                             decision("d1", "Apagar ficheiros"), decision("d2", "b"), decision("d3", "c"),
                             decision("d4", "d"), "more-approvals|… e mais 1|off"}));
}

// Items 5 and 6 follow the title, separator, no-team line, separator and waiting header. The
// question keeps 43 characters plus "…" after its prefix, and the decision submenu keeps 47 plus
// "…", so each kind has its own limit.
TEST(TrayMenuModel, LongTitlesAreShortenedPerKind) {
  const std::string title(50, 'x');
  DesktopState state;
  state.approvals = {{"q", title, true}, {"d", title, false}};
  auto menu = build_tray_menu_model(state, false, "⌥Espaço");
  EXPECT_EQ(std::get<fw::MenuItem>(menu[5]).text, "Responder: " + std::string(43, 'x') + "…");
  EXPECT_EQ(std::get<fw::MenuSubmenu>(menu[6]).text, std::string(47, 'x') + "…");
}

// The name is cleaned and cut (25 n become 23 plus "…"), then the state label, the parallel count
// and an unread note are joined with " · ". A state with different case or an unknown state reads
// "livre". A name made only of white space ends up empty.
TEST(TrayMenuModel, AgentLines) {
  struct Case {
    TeamMember agent;
    const char* line;
  } cases[] = {
      {{"a", "Ana", "paused", 1, 2, "", ""}, "Ana — suspenso · 2 em paralelo · mensagens novas"},
      {{"a", "Ana", "", 0, 0, "", ""}, "Ana — livre"},
      {{"a", "Ana", "working", 0, 0, "", ""}, "Ana — a trabalhar"},
      {{"a", "Ana", "thinking", 3, 0, "", ""}, "Ana — a pensar · mensagens novas"},
      {{"a", "Ana", "Working", 0, 0, "", ""}, "Ana — livre"},
      {{"a", "Ana", "idle", 0, 0, "", ""}, "Ana — livre"},
      {{"a", "  \n\t ", "", 0, 0, "", ""}, " — livre"},
      {{"a", "Ana\nda\t\tSilva  _x_", "", 0, 0, "", ""}, "Ana da Silva _x_ — livre"},
      {{"a", std::string(25, 'n'), "", 0, 0, "", ""}, "nnnnnnnnnnnnnnnnnnnnnnn… — livre"},
  };
  for (const auto& c : cases) EXPECT_EQ(agent_line(c.agent), c.line);
}

// shorten_text collapses each run of white space to one space and trims both ends. If more than n
// scalar values remain, it keeps n-1 of them and adds "…". "ção😀ção😀ção" has 11 scalars: with n =
// 9 it keeps "ção😀ção😀" (8) plus "…", and with n = 1 only "…" remains.
TEST(ShortenText, CollapsesWhiteSpaceAndCutsAtScalars) {
  struct Case {
    std::string text;
    size_t n;
    std::string out;
  } cases[] = {
      {std::string(24, 'a'), 24, std::string(24, 'a')},
      {std::string(25, 'a'), 24, std::string(23, 'a') + "…"},
      {"  a \t\n b\r\x0b\x0c c  ", 24, "a b c"},
      // Every White_Space character outside ASCII separates too; the zero-width space does not.
      {"a\u0085b\u00a0c\u1680d\u2000e\u200af\u2028g\u2029h\u202fi\u205fj\u3000k\u200bl", 48,
       "a b c d e f g h i j k\u200bl"},
      {"", 24, ""},
      {" \u3000 ", 24, ""},
      // Counted in scalar values, not bytes: accented letters and emoji count one each.
      {"ção😀ção😀ção", 11, "ção😀ção😀ção"},
      {"ção😀ção😀ção", 9, "ção😀ção😀…"},
      {"ção😀ção😀ção", 8, "ção😀ção…"},
      // Nothing is trimmed at the cut.
      {"abc def", 5, "abc …"},
      {"abc", 1, "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(shorten_text(c.text, c.n), c.out) << c.text << " / " << c.n;
}

}  // namespace
}  // namespace kalvo::test

/*
 * Tests menu-bar actions. plan_tray_action turns a menu item id into a TrayActionPlan: whether to
 * show the main window, an optional kalvo-tray-action event with action and id, and a TrayEffect.
 * tray_action_keeps_panel decides whether the panel ("tray" window) stays open. handle_tray_action
 * carries a plan out on the fake app, and the tray_action command runs it and hides the panel.
 * Further tests cover open_main, the start-at-login switch that rebuilds the tray menu from
 * TrayState, and the update check that runs on its own thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/shell/states.hpp"
#include "support/poison.hpp"
#include "surfaces_fixture.hpp"
#include "tray/tray_action_plan.hpp"
#include "tray/tray_actions.hpp"
#include "tray/tray_state_commands.hpp"

namespace kalvo::test {
namespace {

// Ids are case-sensitive and split at the first colon, so "approve:x:y" carries the id "x:y".
// "bot:" with an empty id is still valid, but "open:", "team:x" and a bare "approve" are not.
// Informational ids get the empty default plan.
TEST(TrayActionPlan, EveryKindOfId) {
  using E = TrayEffect;
  struct Case {
    const char* id;
    TrayActionPlan plan;
  } cases[] = {
      {"open", {true, std::nullopt, E::None}},
      {"team", {true, TrayActionEvent{"team", ""}, E::None}},
      {"settings", {true, TrayActionEvent{"settings", ""}, E::None}},
      {"quick", {false, std::nullopt, E::ToggleQuick}},
      {"update", {false, std::nullopt, E::CheckUpdates}},
      {"quit", {false, std::nullopt, E::Quit}},
      {"autostart", {false, std::nullopt, E::ToggleAutostart}},
      {"bot:a1", {true, TrayActionEvent{"bot", "a1"}, E::None}},
      {"bot:", {true, TrayActionEvent{"bot", ""}, E::None}},
      {"approval-open:p9", {true, TrayActionEvent{"approval-open", "p9"}, E::None}},
      {"approve:x:y", {false, TrayActionEvent{"approve", "x:y"}, E::None}},
      {"reject:r", {false, TrayActionEvent{"reject", "r"}, E::None}},
  };
  for (const auto& c : cases) EXPECT_EQ(plan_tray_action(c.id), c.plan) << c.id;

  for (const char* ignored : {"Open", "QUIT", "Bot:a", "approve", ":a", "", "open:", "team:x", "unknown:x", "title",
                              "waiting", "no-team", "more-team", "more-approvals"})
    EXPECT_EQ(plan_tray_action(ignored), TrayActionPlan{}) << ignored;
}

// Only approve: and reject: ids with a colon, even with an empty id after it, and the exact
// "autostart" keep the panel open.
TEST(TrayActionPlan, ThePanelStaysOpenOnlyForDecisionsAndTheStartAtLoginSwitch) {
  for (const char* id : {"approve:1", "reject:1", "approve:", "autostart"})
    EXPECT_TRUE(tray_action_keeps_panel(id)) << id;
  for (const char* id : {"open", "quit", "approval-open:1", "bot:a", "approve", "Autostart", "nonsense"})
    EXPECT_FALSE(tray_action_keeps_panel(id)) << id;
}

// The action event comes before the main window is shown, so the page already has it when
// kalvo-window-visible arrives. An approve plan does not show main: it sends one event, and main
// stays hidden.
TEST(TrayActions, SendsTheActionBeforeShowingTheMainWindow) {
  auto app = app_with_windows();
  handle_tray_action(app, "bot:a1");
  EXPECT_TRUE(app->window_state("main")->visible);
  auto events = app->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, "kalvo-tray-action");
  EXPECT_EQ(events[0].target, "");
  EXPECT_EQ(events[0].payload.dump(), R"({"action":"bot","id":"a1"})");
  EXPECT_EQ(events[1].event, "kalvo-window-visible");

  app->clear_events();
  EXPECT_TRUE(app->window("main")->hide().ok());
  handle_tray_action(app, "approve:x:y");
  EXPECT_FALSE(app->window_state("main")->visible);
  ASSERT_EQ(app->events().size(), 1u);
  EXPECT_EQ(app->events()[0].payload.dump(), R"({"action":"approve","id":"x:y"})");
}

// Actions that ask for a screen by name (approval-open, bot, team, settings) consume the last
// toast's record; open and approve leave it in place.
TEST(TrayActions, AScreenAskedForByNameTakesTheLastToastsAgent) {
  for (const auto& [id, kept] : {std::pair{"approval-open:ap1", false},
                                 {"bot:a1", false},
                                 {"team", false},
                                 {"settings", false},
                                 {"open", true},
                                 {"approve:ap1", true}}) {
    auto app = app_with_windows();
    *app->state<Flags>().last_toast.lock() = LastToast{"b1", MonotonicClock::now()};
    handle_tray_action(app, id);
    EXPECT_EQ(app->state<Flags>().last_toast.lock()->has_value(), kept) << id;
  }
}

// Informational ids go through on_tray_menu_event and produce no events and no window operations
// at all.
TEST(TrayActions, InformationalItemsDoNothing) {
  auto app = app_with_windows();
  for (const char* id : {"title", "waiting", "no-team", "more-team", "more-approvals"}) on_tray_menu_event(app, id);
  EXPECT_TRUE(app->events().empty());
  for (const char* label : {"main", "tray", "toast", "quick"}) EXPECT_TRUE(ops(app, label).empty()) << label;
}

TEST(TrayActions, QuickTogglesTheQuickWindow) {
  auto app = app_with_windows();
  handle_tray_action(app, "quick");
  EXPECT_TRUE(app->window_state("quick")->visible);
  handle_tray_action(app, "quick");
  EXPECT_FALSE(app->window_state("quick")->visible);
}

// The panel is the "tray" window; it is shown first so each case shows whether tray_action hid it.
TEST(TrayActionCommand, HidesThePanelExceptForDecisionsAndStartAtLogin) {
  struct Case {
    const char* id;
    bool panel_stays;
  } cases[] = {{"reject:1", true}, {"approve:1", true}, {"autostart", true}, {"nonsense", false}, {"open", false}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    EXPECT_TRUE(app->window("tray")->show().ok());
    EXPECT_EQ(value_of(tray_action(app, c.id)), Json(nullptr));
    EXPECT_EQ(app->window_state("tray")->visible, c.panel_stays) << c.id;
  }
}

// quit hides the panel, sets Flags::quitting and asks the loop to exit with code 0.
TEST(TrayActionCommand, QuitHidesThePanelThenAsksTheLoopToExitWithZero) {
  auto app = app_with_windows();
  EXPECT_TRUE(app->window("tray")->show().ok());
  EXPECT_EQ(value_of(tray_action(app, "quit")), Json(nullptr));
  EXPECT_FALSE(app->window_state("tray")->visible);
  EXPECT_TRUE(app->state<Flags>().quitting.load());
  EXPECT_EQ(app->exit_code(), 0);
}

// With exit_deliverable false, the loop cannot take the request, so handle_tray_action ends the
// process with 0 itself. Reaching std::exit(3) would fail the expectation. The "threadsafe" style
// runs the death test in a freshly started child.
TEST(TrayActionsDeathTest, QuitEndsTheProcessWithZeroWhenTheLoopCannotTakeTheRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto app = app_with_windows();
        app->exit_deliverable = false;
        handle_tray_action(app, "quit");
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

// An empty or named bot sends one "bot" action carrying that id; nullopt sends none. In every case
// quick is hidden and main is shown.
TEST(OpenMain, HidesQuickShowsMainAndNamesTheAgentWhenGiven) {
  struct Case {
    std::optional<std::string> bot;
    size_t actions;
  } cases[] = {{std::string(""), 1}, {std::string("a7"), 1}, {std::nullopt, 0}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    EXPECT_TRUE(app->window("quick")->show().ok());
    EXPECT_EQ(value_of(open_main(app, c.bot)), Json(nullptr));
    EXPECT_FALSE(app->window_state("quick")->visible);
    EXPECT_TRUE(app->window_state("main")->visible);
    auto actions = events_named(app, "kalvo-tray-action");
    ASSERT_EQ(actions.size(), c.actions);
    if (c.bot) {
      EXPECT_EQ(actions[0].payload, (Json{{"action", "bot"}, {"id", *c.bot}}));
    }
  }
}

// Each test gets a tray holding a 4×4 white base image. checked_in_last_menu reads the fourth
// entry from the end of the latest menu; std::get throws if that entry is not a check item.
class AutostartAction : public ::testing::Test {
 protected:
  std::shared_ptr<fw::fake::FakeApp> app = app_with_windows();
  std::shared_ptr<fw::fake::FakeTray::Record> tray = install_tray(app, solid_image(4, 4, {255, 255, 255, 255}));
  bool checked_in_last_menu() const {
    return std::get<fw::MenuCheckItem>(tray->menus.back()[menu_picture(tray->menus.back()).size() - 4]).checked;
  }
};

// The switch flips the cached Flags::autostart, which starts false. app->autostart_on is what the
// facility reports. Each switch rebuilds the menu once from the empty DesktopState, and with no
// agents the tooltip says all is calm.
TEST_F(AutostartAction, SwitchesFromTheCachedFlagAndRefreshesTheCheckMark) {
  handle_tray_action(app, "autostart");
  EXPECT_TRUE(app->autostart_on);
  EXPECT_TRUE(app->state<Flags>().autostart.load());
  ASSERT_EQ(tray->menus.size(), 1u);  // rebuilt from the empty state the set-up recorded
  EXPECT_TRUE(checked_in_last_menu());
  EXPECT_EQ(tray->tooltips.back(), "Kalvo — Tudo calmo");

  handle_tray_action(app, "autostart");
  EXPECT_FALSE(app->autostart_on);
  EXPECT_FALSE(app->state<Flags>().autostart.load());
  ASSERT_EQ(tray->menus.size(), 2u);
  EXPECT_FALSE(checked_in_last_menu());
}

// After desktop_state applies one working agent, the rebuilt menu lists that agent at index 2, and
// the tooltip counts one working.
TEST_F(AutostartAction, KeepsTheLastAppliedStateInTheRebuiltMenu) {
  EXPECT_EQ(value_of(desktop_state(app, DesktopState{0, 0, {{"a", "Ana", "working", 0, 0, "", ""}}, {}})),
            Json(nullptr));
  handle_tray_action(app, "autostart");
  EXPECT_EQ(menu_picture(tray->menus.back())[2], "bot:a|Ana — a trabalhar|on");
  EXPECT_EQ(tray->tooltips.back(), "Kalvo — 1 a trabalhar");
}

// When the facility fails, the flag stays false. Nothing has changed, so the menu is not rebuilt.
TEST_F(AutostartAction, CachesWhatTheFacilityReallyReports) {
  app->autostart_failure = "sem acesso";
  handle_tray_action(app, "autostart");
  EXPECT_FALSE(app->state<Flags>().autostart.load());
  EXPECT_TRUE(tray->menus.empty());  // nothing changed: same state, same flag, same dot
}

// With the tray lock poisoned, autostart and the flag still switch, but no menu is rebuilt.
TEST_F(AutostartAction, APoisonedTrayLockStillSwitchesButLeavesTheMenu) {
  poison(app->state<TrayState>().data);
  handle_tray_action(app, "autostart");
  EXPECT_TRUE(app->autostart_on);
  EXPECT_TRUE(app->state<Flags>().autostart.load());
  EXPECT_TRUE(tray->menus.empty());
}

// The update check runs on a thread of its own; wait for its one visible outcome.
template <typename Ready>
bool eventually(Ready ready) {
  // Polls up to 500 times, 10 ms apart (about 5 s), and returns the final check, so a late success
  // still counts.
  for (int i = 0; i < 500 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

// With the toast page listening, the result arrives as a toast with a null botId. No system
// notification is made and no kalvo-update event is sent.
TEST(UpdateAction, EndsInAToastSayingThereIsNothingNew) {
  auto app = app_with_windows();
  app->state<Flags>().toast_ok = true;
  app->listen("toast", {"kalvo-toast"});
  handle_tray_action(app, "update");
  ASSERT_TRUE(eventually([&] { return !events_named(app, "kalvo-toast").empty(); }));
  const Json payload = events_named(app, "kalvo-toast")[0].payload;
  EXPECT_EQ(payload["title"], "Kalvo");
  EXPECT_EQ(payload["body"], "Já tens a versão mais recente.");
  EXPECT_TRUE(payload["botId"].is_null());
  EXPECT_TRUE(app->notifications().empty()) << "the toast page took it";
  EXPECT_TRUE(events_named(app, "kalvo-update").empty());
}

// Toasts are not enabled here, so each of the two checks ends in its own system notification with
// the same title and text.
TEST(UpdateAction, TwiceWithoutAToastWindowGivesTwoSystemNotifications) {
  auto app = app_with_windows();
  handle_tray_action(app, "update");
  handle_tray_action(app, "update");
  ASSERT_TRUE(eventually([&] { return app->notifications().size() == 2; }));
  for (const auto& n : app->notifications())
    EXPECT_EQ(n, std::make_pair(std::string("Kalvo"), std::string("Já tens a versão mais recente.")));
}

}  // namespace
}  // namespace kalvo::test

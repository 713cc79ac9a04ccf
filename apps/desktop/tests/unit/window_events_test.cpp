/*
 * Checks handle_window_event and on_run_event against a fake app with main, quick, tray and toast
 * windows. send wraps the app in an AppHandle and returns the event after handling, so tests can
 * read prevent_close. The handlers share Flags (tray_ok, quitting, last_toast) and PanelState
 * (blur_hidden_at). Their locks can be poisoned, and the handlers then leave them alone.
 */
#include <gtest/gtest.h>

#include "lib/shell/states.hpp"
#include "lib/window_events.hpp"
#include "support/poison.hpp"
#include "support/shell_fixture.hpp"

namespace kalvo::test {
namespace {

using Kind = fw::WindowEvent::Kind;
using std::chrono::milliseconds;
using std::chrono::seconds;

fw::WindowEvent send(const std::shared_ptr<fw::fake::FakeApp>& app, const char* label, Kind kind) {
  fw::WindowEvent event{label, kind};
  fw::AppHandle handle = app;
  handle_window_event(handle, event);
  return event;
}

// Closing main only hides it when the tray exists and no quit is under way. It then stays alive,
// hidden, and "kalvo-window-visible" false is emitted. In every other case the close goes ahead
// with no event.
TEST(WindowEvents, MainCloseHidesOnlyWithTrayAndNoQuit) {
  struct Case {
    bool tray_ok, quitting, prevented;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    app->state<Flags>().tray_ok = c.tray_ok;
    app->state<Flags>().quitting = c.quitting;
    EXPECT_TRUE(app->window("main")->show().ok());
    auto event = send(app, "main", Kind::CloseRequested);
    EXPECT_EQ(event.prevent_close, c.prevented);
    EXPECT_EQ(app->window_state("main")->visible, !c.prevented);
    auto events = app->events();
    if (c.prevented) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].event, "kalvo-window-visible");
      EXPECT_EQ(events[0].payload, Json(false));
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
}

// quick is hidden instead of closed, and losing focus hides it too.
TEST(WindowEvents, QuickHidesOnCloseAndBlurAndIsNeverClosed) {
  auto app = app_with_windows();
  EXPECT_TRUE(app->window("quick")->show().ok());
  EXPECT_TRUE(send(app, "quick", Kind::CloseRequested).prevent_close);
  EXPECT_FALSE(app->window_state("quick")->visible);
  EXPECT_TRUE(app->window("quick")->show().ok());
  send(app, "quick", Kind::Blurred);
  EXPECT_FALSE(app->window_state("quick")->visible);
}

TEST(WindowEvents, TrayAndToastClosesAreNotInterceptedAndToastFocusDoesNothing) {
  auto app = app_with_windows();
  EXPECT_FALSE(send(app, "tray", Kind::CloseRequested).prevent_close);
  EXPECT_FALSE(send(app, "toast", Kind::CloseRequested).prevent_close);
  send(app, "toast", Kind::Blurred);
  send(app, "toast", Kind::Focused);
  send(app, "tray", Kind::Focused);
  EXPECT_TRUE(app->events().empty());
}

// A tray blur stores the hide time. On a poisoned lock, nothing is written and the lock stays
// poisoned.
TEST(WindowEvents, TrayBlurRecordsTheHideTimeUnlessPoisoned) {
  auto app = app_with_windows();
  send(app, "tray", Kind::Blurred);
  EXPECT_TRUE(app->state<PanelState>().blur_hidden_at.lock()->has_value());

  auto poisoned = app_with_windows();
  poison(poisoned->state<PanelState>().blur_hidden_at);
  send(poisoned, "tray", Kind::Blurred);
  auto guard = poisoned->state<PanelState>().blur_hidden_at.lock();
  EXPECT_TRUE(guard.poisoned());
  EXPECT_FALSE(guard->has_value());
}

// A record counts as fresh while fewer than 20 whole seconds have passed: 19.999 s is fresh and 20
// s is not. A negative elapsed time is fresh too.
TEST(LastToast, AgeRuleCountsWholeSecondsUpToNineteen) {
  auto t0 = MonotonicClock::now();
  struct Case {
    MonotonicClock::duration elapsed;
    bool fresh;
  } cases[] = {{seconds(0), true},   {seconds(5), true},   {milliseconds(19900), true}, {milliseconds(19999), true},
               {seconds(20), false}, {seconds(90), false}, {-seconds(3), true}};
  for (const auto& c : cases) EXPECT_EQ(last_toast_is_fresh(t0, t0 + c.elapsed), c.fresh) << c.elapsed.count();
}

// Focusing main consumes the latest toast record. A fresh one emits "kalvo-tray-action" opening
// that agent, so a second focus finds nothing. A 20-second-old record is dropped without any
// event.
TEST(LastToast, MainFocusOpensTheAgentOnceAndDiscardsStaleRecords) {
  auto app = app_with_windows();
  auto record = [&](const char* bot, MonotonicClock::duration age) {
    *app->state<Flags>().last_toast.lock() = LastToast{bot, MonotonicClock::now() - age};
  };
  record("A", seconds(5));
  record("B", seconds(5));  // only the latest counts
  send(app, "main", Kind::Focused);
  send(app, "main", Kind::Focused);  // the record is gone
  auto events = app->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "kalvo-tray-action");
  EXPECT_EQ(events[0].payload.dump(), R"({"action":"bot","id":"B"})");

  app->clear_events();
  record("C", seconds(20));
  send(app, "main", Kind::Focused);
  EXPECT_TRUE(app->events().empty());
  EXPECT_FALSE(app->state<Flags>().last_toast.lock()->has_value());
}

// When the lock is poisoned, the record is left in place and nothing is emitted.
TEST(LastToast, PoisonedLockTakesNothing) {
  auto app = app_with_windows();
  poison(app->state<Flags>().last_toast, [](auto& record) { record = LastToast{"A", MonotonicClock::now()}; });
  send(app, "main", Kind::Focused);
  EXPECT_TRUE(app->events().empty());
  EXPECT_TRUE(app->state<Flags>().last_toast.lock()->has_value());
}

// A Reopen that reports visible windows does nothing. One that reports none shows and focuses main
// and emits visibility true.
TEST(RunEvents, ReopenShowsMainOnlyWhenNothingIsVisible) {
  auto app = app_with_windows();
  fw::AppHandle handle = app;
  on_run_event(handle, {fw::RunEvent::Kind::Reopen, true});
  EXPECT_FALSE(app->window_state("main")->visible);
  on_run_event(handle, {fw::RunEvent::Kind::Reopen, false});
  EXPECT_TRUE(app->window_state("main")->visible);
  EXPECT_TRUE(app->window_state("main")->focused);
  EXPECT_EQ(app->events().back().payload, Json(true));
  // Every other run event does nothing, exit included when no engine runs.
  app->clear_events();
  on_run_event(handle, {fw::RunEvent::Kind::ExitRequested});
  on_run_event(handle, {fw::RunEvent::Kind::Exit});
  EXPECT_TRUE(app->events().empty());
}

// make_shell_app has no main window, so Reopen has nothing to show and emits nothing.
TEST(MainWindow, ShowWithoutAMainWindowSendsNothing) {
  auto app = make_shell_app();
  fw::AppHandle handle = app;
  on_run_event(handle, {fw::RunEvent::Kind::Reopen, false});
  EXPECT_TRUE(app->events().empty());
}

}  // namespace
}  // namespace kalvo::test

/*
 * Drives the tray icon's click handling and the panel commands against the fake app from
 * app_with_windows, then checks the operations recorded on the "tray" window state and the events
 * emitted. Each fixture test starts with one 3024-wide monitor at scale 2 and the panel at scale
 * 2, so a left release on the icon at x 3000 places the panel at 2268. The blur-hide stamp in
 * PanelState joins handle_window_event to the click handler, which ignores clicks that come soon
 * after it.
 */
#include <gtest/gtest.h>

#include "lib/window_events.hpp"
#include "panel/panel_state.hpp"
#include "panel/tray_panel.hpp"
#include "support/poison.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

using std::chrono::milliseconds;

// The icon is 44 wide at x 3000, so its centre 3022 sits 2 pixels inside the right edge of the
// 3024-wide monitor from SetUp, which forces the right-hand limit.
const fw::TrayClick kLeftUp{fw::MouseButton::Left, fw::ButtonState::Up, {{3000, 0}, {44, 48}}};

class TrayPanelClick : public ::testing::Test {
 protected:
  void SetUp() override {
    app->monitors = {fw::Monitor{{0, 0}, {3024, 1964}, 2.0}};
    app->window_state("tray")->scale = 2.0;
  }
  // The defaults give the one event that acts: a left release with the panel created.
  void click(fw::TrayClick event = kLeftUp, bool panel_ok = true) { handle_tray_icon_event(panel_ok, app, event); }
  // Writes the blur-hide stamp straight through its lock, so a test can move it into the past or
  // the future without waiting.
  void stamp_blur(MonotonicClock::time_point at) { *app->state<PanelState>().blur_hidden_at.lock() = at; }

  std::shared_ptr<fw::fake::FakeApp> app = app_with_windows();
};

TEST_F(TrayPanelClick, PlacesShowsAndFocusesThePanelUnderTheIcon) {
  click();
  auto panel = app->window_state("tray");
  EXPECT_EQ(panel->ops, (std::vector<std::string>{"position", "show", "focus"}));
  // At scale 2 the 372-wide panel is 744 physical, with a margin of 12. Centred would be 3022 -
  // 372 = 2650, but the right limit 3024 - 744 - 12 = 2268 is smaller. The y value is the icon's
  // bottom, 0 + 48.
  EXPECT_EQ(*panel->position, (fw::PhysicalPosition{2268, 48}));
  auto shows = events_named(app, "kalvo-tray-show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].target, "");
  EXPECT_EQ(shows[0].payload, Json(1)) << "its number, which the page's hide names";
}

TEST_F(TrayPanelClick, ASecondClickHidesItWithoutShowEvent) {
  click();
  // Clearing the log leaves only the second click's events to check.
  app->clear_events();
  click();
  EXPECT_FALSE(app->window_state("tray")->visible);
  EXPECT_TRUE(events_named(app, "kalvo-tray-show").empty());
}

TEST_F(TrayPanelClick, OnlyTheLeftReleaseActsAndOnlyWithAPanel) {
  // Right and middle releases and a left press are all ignored, and so is a left release with
  // panel_ok false; none may touch the window or emit.
  click({fw::MouseButton::Right, fw::ButtonState::Up, kLeftUp.icon_rect});
  click({fw::MouseButton::Left, fw::ButtonState::Down, kLeftUp.icon_rect});
  click({fw::MouseButton::Middle, fw::ButtonState::Up, kLeftUp.icon_rect});
  click(kLeftUp, false);
  EXPECT_TRUE(ops(app, "tray").empty());
  EXPECT_TRUE(app->events().empty());
}

TEST_F(TrayPanelClick, AClickRightAfterABlurHideIsIgnored) {
  // The panel must be visible so the blur has something to hide.
  EXPECT_TRUE(app->window("tray")->show().ok());
  fw::WindowEvent blur{"tray", fw::WindowEvent::Kind::Blurred};
  handle_window_event(app, blur);  // hides the panel and stamps the time
  EXPECT_FALSE(app->window_state("tray")->visible);
  click();
  EXPECT_FALSE(app->window_state("tray")->visible);
  EXPECT_TRUE(events_named(app, "kalvo-tray-show").empty());

  // 280 ms ago is the first instant outside the debounce, so this click shows the panel again.
  stamp_blur(MonotonicClock::now() - milliseconds(280));
  click();
  EXPECT_TRUE(app->window_state("tray")->visible);
}

TEST_F(TrayPanelClick, AStampInTheFutureIgnoresTheClickAndAPoisonedLockSkipsTheTest) {
  // A stamp an hour ahead counts as inside the debounce, so the click is ignored.
  stamp_blur(MonotonicClock::now() + std::chrono::hours(1));
  click();
  EXPECT_FALSE(app->window_state("tray")->visible);
  // With the lock poisoned the stamp cannot be read, and the click goes ahead as if there were no
  // stamp.
  poison(app->state<PanelState>().blur_hidden_at);
  click();
  EXPECT_TRUE(app->window_state("tray")->visible);
}

TEST_F(TrayPanelClick, FallsBackToThePrimaryMonitorThenToAWideScreen) {
  app->monitors = {fw::Monitor{{-5000, 0}, {1920, 1080}, 1.0}};  // does not contain the icon
  click();
  // The only monitor is used even though it does not hold the icon. Its right limit -5000 + 1920 -
  // 744 - 12 = -3836 wins over the centred 2650.
  EXPECT_EQ(app->window_state("tray")->position->x, -5000 + 1920 - 744 - 12);
  // Hidden again so the next click shows the panel instead of toggling it off.
  EXPECT_TRUE(app->window("tray")->hide().ok());
  app->monitors.clear();
  // With no monitors the 4000-wide screen is used. Its right limit 4000 - 744 - 12 = 3244 lies
  // above the centred 2650, so no limit applies.
  click();
  EXPECT_EQ(*app->window_state("tray")->position, (fw::PhysicalPosition{2650, 48}));  // 4000 wide: not limited
}

TEST_F(TrayPanelClick, AnUnreadableScaleCountsAsOne) {
  app->window_state("tray")->scale_fails = true;
  click();
  // With the scale read as 1 the right limit is 3024 - 372 - 6 = 2646, below the centred 3022 -
  // 186 = 2836.
  EXPECT_EQ(*app->window_state("tray")->position, (fw::PhysicalPosition{3024 - 372 - 6, 48}));
}

TEST_F(TrayPanelClick, FailingWindowOperationsDoNotStopTheRest) {
  // Every window operation fails with this message, yet the show event still goes out.
  app->window_state("tray")->fail_with = "busy";
  click();
  EXPECT_EQ(events_named(app, "kalvo-tray-show").size(), 1u);
}

TEST(TrayPanelCommands, ResizeClampsAndHideLeavesTheStampAlone) {
  struct Case {
    double height, set;
  } cases[] = {{100, 140}, {1000, 680}, {300, 300}, {NAN, 140}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    EXPECT_EQ(value_of(panel_resize(app, c.height)), Json(nullptr));
    EXPECT_EQ(app->window_state("tray")->size->width, 372);
    EXPECT_EQ(app->window_state("tray")->size->height, c.set) << c.height;
  }
  auto app = app_with_windows();
  EXPECT_TRUE(app->window("tray")->show().ok());
  // A hide by command, unlike a blur, leaves the stamp empty, so the next click is not debounced.
  EXPECT_EQ(value_of(panel_hide(app, std::nullopt)), Json(nullptr));
  EXPECT_FALSE(app->window_state("tray")->visible);
  EXPECT_FALSE(app->state<PanelState>().blur_hidden_at.lock()->has_value());
}

TEST_F(TrayPanelClick, AShownPanelsPageResetsFirstAndIsHiddenByTheShellOnlyWhenLate) {
  // One round has no click after the page's hide and one does, to see whether the shell's late
  // hide still acts.
  for (const bool shown_again : {false, true}) {
    app = app_with_windows();
    // With a page listening for the leave event, the toggle-off click sends it to the page instead
    // of hiding at once.
    app->listen("tray", {"kalvo-tray-leave"});
    click();
    click();  // visible: hide
    ASSERT_EQ(events_named(app, "kalvo-tray-leave").size(), 1u);
    EXPECT_EQ(events_named(app, "kalvo-tray-leave")[0].target, "tray");
    EXPECT_TRUE(app->window_state("tray")->visible) << "the page draws its reset first";
    EXPECT_EQ(value_of(panel_hide(app, std::nullopt)), Json(nullptr));  // the page's answer
    EXPECT_FALSE(app->window_state("tray")->visible);
    if (shown_again) click();
    // The shell's own hide is due at 150 ms: nothing fires at 149 and exactly one timer fires at
    // 150.
    EXPECT_EQ(app->advance(std::chrono::milliseconds(149)), 0u);
    EXPECT_EQ(app->advance(std::chrono::milliseconds(1)), 1u);
    EXPECT_EQ(app->window_state("tray")->visible, shown_again) << "a show after the ask keeps the panel";
  }
}

TEST(TrayPanelCommands, WithoutThePanelWindowNothingHappensAndCallsStillResolve) {
  // This app has no tray window. Both commands still resolve to null, and a click emits nothing.
  auto app = make_shell_app();
  EXPECT_EQ(value_of(panel_resize(app, 300)), Json(nullptr));
  EXPECT_EQ(value_of(panel_hide(app, std::nullopt)), Json(nullptr));
  handle_tray_icon_event(true, app, kLeftUp);
  EXPECT_TRUE(app->events().empty());
}

}  // namespace
}  // namespace kalvo::test

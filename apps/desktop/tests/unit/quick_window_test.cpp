#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "panel/quick_window.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

// Centred before the map and again once mapped, where a window manager kept its old place; the
// first show, before the page drew in the window, see-through ("dim").
const std::vector<std::string> kShowOps = {"size", "center", "dim", "show", "center", "focus"};

TEST(QuickShortcut, PressShowsAtTheSmallSizeCentredAndFocused) {
  auto app = app_with_windows();
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  auto quick = app->window_state("quick");
  EXPECT_EQ(quick->ops, kShowOps);
  EXPECT_EQ(quick->size->width, 680);
  EXPECT_EQ(quick->size->height, 96);
  EXPECT_TRUE(quick->visible && quick->focused);
  EXPECT_EQ(events_named(app, "kalvo-quick-show").size(), 1u);
  EXPECT_EQ(events_named(app, "kalvo-quick-show")[0].target, "");
}

TEST(QuickShortcut, PressWhileVisibleAndFocusedHidesAndReleaseDoesNothing) {
  auto app = app_with_windows();
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  on_quick_shortcut(app, fw::ShortcutState::Released);
  EXPECT_TRUE(app->window_state("quick")->visible);
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  EXPECT_FALSE(app->window_state("quick")->visible);
  on_quick_shortcut(app, fw::ShortcutState::Released);
  EXPECT_FALSE(app->window_state("quick")->visible);
  EXPECT_EQ(events_named(app, "kalvo-quick-show").size(), 1u);
}

TEST(QuickShortcut, VisibleButUnfocusedOrUnreadableShowsAgainFromTheSmallSize) {
  auto app = app_with_windows();
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  EXPECT_EQ(value_of(quick_resize(app, 400)), Json(nullptr));
  app->window_state("quick")->focused = false;  // another window took the focus
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  EXPECT_TRUE(app->window_state("quick")->visible);
  EXPECT_EQ(app->window_state("quick")->size->height, 96);
  EXPECT_EQ(events_named(app, "kalvo-quick-show").size(), 2u);
}

TEST(QuickShortcut, WithoutTheQuickWindowNothingHappens) {
  auto app = make_shell_app();
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  EXPECT_TRUE(app->events().empty());
  EXPECT_EQ(value_of(quick_hide(app, std::nullopt)), Json(nullptr));
  EXPECT_EQ(value_of(quick_resize(app, 300)), Json(nullptr));
}

TEST(QuickResize, ClampsTheHeightAndKeepsTheWidth) {
  struct Case {
    double height, set;
  } cases[] = {{50, 96}, {2000, 720}, {300, 300}, {NAN, 96}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    EXPECT_EQ(value_of(quick_resize(app, c.height)), Json(nullptr));
    EXPECT_EQ(app->window_state("quick")->size->width, 680);
    EXPECT_EQ(app->window_state("quick")->size->height, c.set) << c.height;
  }
}

TEST(QuickHide, HidesTheWindow) {
  auto app = app_with_windows();
  on_quick_shortcut(app, fw::ShortcutState::Pressed);
  EXPECT_EQ(value_of(quick_hide(app, std::nullopt)), Json(nullptr));
  EXPECT_FALSE(app->window_state("quick")->visible);
}

// Each show tells the page its number; the page's hide names the show it answers. One asked
// before the page heard of a later show (a burst of presses) would hide the window that show
// put up, while the page stays as if shown.
TEST(QuickHide, AHideThatAnswersAnEarlierShowThanTheLatestIsVoid) {
  auto app = app_with_windows();
  show_quick_window(app);
  show_quick_window(app);
  const auto shows = events_named(app, "kalvo-quick-show");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].payload, Json(1));
  EXPECT_EQ(shows[1].payload, Json(2));
  EXPECT_EQ(value_of(quick_hide(app, 1.0)), Json(nullptr));
  EXPECT_TRUE(app->window_state("quick")->visible);
  EXPECT_EQ(value_of(quick_hide(app, 2.0)), Json(nullptr));
  EXPECT_FALSE(app->window_state("quick")->visible);
}

TEST(QuickHide, TheShellAsksAListeningPageFirstAndHidesByItselfOnlyWhenThePageIsLate) {
  for (const bool shown_again : {false, true}) {
    auto app = app_with_windows();
    (void)quick_drawn(app);  // a page drawn in the window once: no see-through bound to run
    app->listen("quick", {"kalvo-quick-leave"});
    on_quick_shortcut(app, fw::ShortcutState::Pressed);
    on_quick_shortcut(app, fw::ShortcutState::Pressed);  // visible and focused: hide
    ASSERT_EQ(events_named(app, "kalvo-quick-leave").size(), 1u);
    EXPECT_EQ(events_named(app, "kalvo-quick-leave")[0].target, "quick");
    EXPECT_TRUE(app->window_state("quick")->visible) << "the page draws its empty state first";
    if (shown_again) show_quick_window(app);
    EXPECT_EQ(app->advance(std::chrono::milliseconds(149)), 0u);
    EXPECT_TRUE(app->window_state("quick")->visible) << "the page has its time to answer";
    EXPECT_EQ(app->advance(std::chrono::milliseconds(1)), 1u);
    EXPECT_EQ(app->window_state("quick")->visible, shown_again) << "a show after the ask keeps the window";
  }
}

// Before its view has drawn while shown, the window would show its bare backdrop: the first show
// is see-through until the page drew in it; later shows put up the page's last frame at once.
TEST(QuickShow, OnlyTheShowsBeforeThePageFirstDrewAreSeeThrough) {
  auto app = app_with_windows();
  auto quick = app->window_state("quick");
  show_quick_window(app);
  EXPECT_EQ(quick->opacity, 0);
  EXPECT_EQ(app->advance(kPastEveryBound), 1u);
  EXPECT_EQ(quick->opacity, 1) << "a page that never answers holds it unseen only for the bound";
  (void)quick_hide(app, std::nullopt);
  show_quick_window(app);
  EXPECT_EQ(quick->opacity, 0) << "the page has not drawn in it yet";
  EXPECT_EQ(value_of(quick_drawn(app)), Json(nullptr));
  EXPECT_EQ(quick->opacity, 1);
  (void)quick_hide(app, std::nullopt);
  show_quick_window(app);
  EXPECT_EQ(quick->opacity, 1);
}

TEST(QuickShow, MapsAtTheHeightOfAnEmptyPageElseAtTheSmallSize) {
  auto app = app_with_windows();
  EXPECT_EQ(value_of(quick_resize(app, 400)), Json(nullptr));  // the page at its load
  show_quick_window(app);
  EXPECT_EQ(app->window_state("quick")->size->height, 400);
  EXPECT_EQ(value_of(quick_resize(app, 469)), Json(nullptr));
  EXPECT_EQ(value_of(quick_hide(app, std::nullopt)), Json(nullptr));
  show_quick_window(app);
  EXPECT_EQ(app->window_state("quick")->size->height, 469);
  (void)app->window("quick")->hide();  // hidden by the shell, the page still shows its last state
  show_quick_window(app);
  EXPECT_EQ(app->window_state("quick")->size->height, 96);
}

std::vector<fw::fake::EmittedEvent> wait_for_say(const std::shared_ptr<fw::fake::FakeApp>& app) {
  for (int i = 0; i < 500 && events_named(app, "kalvo-quick-say").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return events_named(app, "kalvo-quick-say");
}

TEST(QuickSay, HidesThePanelShowsQuickAndDeliversTheTextToQuickOnlyLater) {
  for (const std::string text : {"olá \"chefe\"", ""}) {
    auto app = app_with_windows();
    EXPECT_TRUE(app->window("tray")->show().ok());
    const auto called = std::chrono::steady_clock::now();
    EXPECT_EQ(value_of(quick_say(app, text)), Json(nullptr));
    EXPECT_FALSE(app->window_state("tray")->visible);
    EXPECT_TRUE(app->window_state("quick")->visible);
    EXPECT_EQ(events_named(app, "kalvo-quick-show").size(), 1u);

    auto says = wait_for_say(app);
    EXPECT_GE(std::chrono::steady_clock::now() - called, std::chrono::milliseconds(120));
    ASSERT_EQ(says.size(), 1u);
    EXPECT_EQ(says[0].target, "quick");
    EXPECT_EQ(says[0].payload, Json(text));
    auto all = app->events();
    EXPECT_EQ(all.back().event, "kalvo-quick-say");  // after the show
  }
}

TEST(QuickSay, WithoutTheQuickWindowTheTextIsStillSent) {
  auto app = make_shell_app();
  EXPECT_EQ(value_of(quick_say(app, "x")), Json(nullptr));
  EXPECT_EQ(wait_for_say(app).size(), 1u);
}

}  // namespace
}  // namespace kalvo::test

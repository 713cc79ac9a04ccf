/*
 * Checks refresh_tray, which pushes a DesktopState and the autostart flag to a tray set up by
 * install_tray. The fake tray Record logs each image, tooltip and menu that is set, and the app
 * logs emitted events such as "kalvo-tray-state" to the "tray" window. The tests show that a
 * refresh compares against the last state stored in TrayState and does nothing when it is equal.
 * The image is redrawn only when the dot turns on or off. The tray_state and desktop_state
 * commands read and write that same stored state.
 */
#include <gtest/gtest.h>

#include "lib/shell/states.hpp"
#include "support/poison.hpp"
#include "surfaces_fixture.hpp"
#include "tray/draw_badge.hpp"
#include "tray/refresh_tray.hpp"
#include "tray/tray_menu_model.hpp"
#include "tray/tray_state_commands.hpp"

namespace kalvo::test {
namespace {

using Record = fw::fake::FakeTray::Record;

// Every test starts with a tray whose base image is 64×64 white at alpha 200.
class TrayRefresh : public ::testing::Test {
 protected:
  void SetUp() override { tray = install_tray(app, base); }
  void apply(const DesktopState& state, bool autostart = false) { refresh_tray(app, state, autostart); }
  // If this total is unchanged across an apply, nothing was set on the tray.
  size_t work_done() const { return tray->images.size() + tray->tooltips.size() + tray->menus.size(); }

  std::shared_ptr<fw::fake::FakeApp> app = app_with_windows();
  fw::RgbaImage base = solid_image(64, 64, {255, 255, 255, 200});
  std::shared_ptr<Record> tray;
};

const DesktopState kIdleAgent{0, 0, {{"a", "Ana", "", 0, 0, "", ""}}, {}};

// Installing the tray already stores the empty state with autostart off, so an equal state causes
// no calls and no event.
TEST_F(TrayRefresh, TheEmptyStateAfterSetUpChangesNothing) {
  apply(DesktopState{});
  EXPECT_EQ(work_done(), 0u);
  EXPECT_TRUE(app->events().empty());
}

// kIdleAgent changes the state without lighting the dot. The tooltip, menu and event are renewed,
// but no image is set.
TEST_F(TrayRefresh, AChangeWithoutTheDotRenewsTooltipEventAndMenuButNotTheImage) {
  apply(kIdleAgent);
  EXPECT_TRUE(tray->images.empty());
  EXPECT_EQ(tray->tooltips, std::vector<std::string>{"Kalvo — Tudo calmo"});
  ASSERT_EQ(tray->menus.size(), 1u);
  EXPECT_EQ(tray->menus[0].size(), build_tray_menu_model(kIdleAgent, false, "⌥Espaço").size());
  auto sent = events_named(app, "kalvo-tray-state");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "tray");
  EXPECT_EQ(sent[0].payload.dump(), serialize_desktop_state(kIdleAgent));
}

// Unread 1 turns the dot on, so draw_badge is applied to the base. The next state still has the
// dot through its approval, so nothing is redrawn. The empty state turns it off and restores the
// exact base bytes and size.
TEST_F(TrayRefresh, TheDotIsDrawnOnAFreshCopyAndRemovedExactly) {
  apply(DesktopState{1, 0, {}, {}});
  ASSERT_EQ(tray->images.size(), 1u);
  EXPECT_EQ(tray->images[0].rgba, draw_badge(base.rgba, 64, 64));
  EXPECT_EQ(tray->tooltips.back(), "Kalvo — Tudo calmo");

  apply(DesktopState{
      0, 0, {{"a", "A", "working", 0, 0, "", ""}, {"b", "B", "working", 0, 0, "", ""}}, {{"1", "Aprovar?", false}}});
  EXPECT_EQ(tray->images.size(), 1u);  // still on: no redraw
  EXPECT_EQ(tray->tooltips.back(), "Kalvo — 2 a trabalhar · 1 à tua espera");

  apply(DesktopState{});
  ASSERT_EQ(tray->images.size(), 2u);
  EXPECT_EQ(tray->images[1].rgba, base.rgba);
  EXPECT_EQ(tray->images[1].width, 64u);
}

// Equality depends on order: the same two members swapped count as a new state.
TEST_F(TrayRefresh, SameStateAgainDoesNothingAndAnotherOrderIsAChange) {
  const DesktopState two{0, 0, {{"a", "A", "", 0, 0, "", ""}, {"b", "B", "", 0, 0, "", ""}}, {}};
  apply(two);
  const size_t after_first = work_done();
  apply(two);
  EXPECT_EQ(work_done(), after_first);
  DesktopState swapped = two;
  std::swap(swapped.team[0], swapped.team[1]);
  apply(swapped);
  EXPECT_EQ(tray->tooltips.size(), 2u);
  EXPECT_EQ(tray->menus.size(), 2u);
  EXPECT_TRUE(tray->images.empty());
  EXPECT_EQ(events_named(app, "kalvo-tray-state").size(), 2u);
}

// A change only in the flag still sets the tooltip and menu, but not the image.
TEST_F(TrayRefresh, OnlyTheStartAtLoginFlagRebuildsTheMenuWithItsCheckMark) {
  apply(DesktopState{}, true);
  EXPECT_TRUE(tray->images.empty());
  EXPECT_EQ(tray->tooltips, std::vector<std::string>{"Kalvo — Tudo calmo"});
  ASSERT_EQ(tray->menus.size(), 1u);
  EXPECT_EQ(menu_picture(tray->menus[0]), menu_picture(build_tray_menu_model(DesktopState{}, true, "⌥Espaço")));
}

// The second tray has no pixels and width 0. Attention 3 would light the dot, yet the image is set
// once with no pixels instead of being drawn on.
TEST_F(TrayRefresh, AnImageWithoutPixelsIsSetPlainEvenWithTheDot) {
  auto empty = install_tray(app, fw::RgbaImage{{}, 0, 64});
  apply(DesktopState{0, 3, {}, {}});
  ASSERT_EQ(empty->images.size(), 1u);
  EXPECT_TRUE(empty->images[0].rgba.empty());
}

// With the stored state unreadable, refresh sets nothing and tray_state answers the empty state.
TEST_F(TrayRefresh, APoisonedLockLeavesTheIconAlone) {
  poison(app->state<TrayState>().data);
  apply(DesktopState{1, 0, {}, {}});
  EXPECT_EQ(work_done(), 0u);
  EXPECT_EQ(value_of(tray_state(app)).dump(), serialize_desktop_state(DesktopState{}));
}

// The menu rebuilt by desktop_state uses the false flag stored at install, not autostart_on.
// tray_state returns the stored state serialised, with the quotes and newline escaped in JSON.
TEST(TrayCommands, DesktopStateUsesTheCachedFlagAndTrayStateReadsBack) {
  auto app = app_with_windows();
  auto tray = install_tray(app, solid_image(2, 2, {255, 255, 255, 255}));
  app->autostart_on = true;  // the facility is not asked
  const Json empty = Json::parse(R"({"unread":0,"attention":0,"team":[],"approvals":[]})");
  EXPECT_EQ(value_of(tray_state(app)), empty);

  const DesktopState named{0, 0, {{"a", "Ana \"A\"\nSilva é", "", 0, 0, "", ""}}, {}};
  EXPECT_EQ(value_of(desktop_state(app, named)), Json(nullptr));
  ASSERT_EQ(tray->menus.size(), 1u);
  EXPECT_EQ(menu_picture(tray->menus[0]), menu_picture(build_tray_menu_model(named, false, "⌥Espaço")));
  auto answer = value_of(tray_state(app));
  EXPECT_EQ(answer.dump(), serialize_desktop_state(named));
  EXPECT_NE(answer.dump().find(R"(Ana \"A\"\nSilva é)"), std::string::npos);
}

// With no tray installed, desktop_state still answers null but sends no event. tray_state then
// answers the empty state.
TEST(TrayCommands, WithoutAnIconTheStateIsDroppedAndTrayStateAnswersEmpty) {
  auto app = app_with_windows();
  EXPECT_EQ(value_of(desktop_state(app, DesktopState{5, 0, {}, {}})), Json(nullptr));
  EXPECT_TRUE(app->events().empty());
  EXPECT_EQ(value_of(tray_state(app)).dump(), serialize_desktop_state(DesktopState{}));
}

}  // namespace
}  // namespace kalvo::test

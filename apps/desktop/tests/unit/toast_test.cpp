/*
 * Tests the toast path. toast_payload builds the JSON sent to the toast page. show_toast and
 * notify place the toast window on a monitor, emit kalvo-toast and record the last agent in
 * Flags::last_toast. The page's commands toast_resize, toast_drawn and toast_hide then decide when
 * the window is sized, shown, made opaque or shrunk and hidden. The fake clock moves only through
 * advance, which returns how many timers fired, so the fallback bounds are tested without waiting.
 * When toasts are off, the window is missing, the send fails or no page listens, a system
 * notification is made instead.
 */
#include <gtest/gtest.h>

#include "lib/shell/states.hpp"
#include "panel/toast_payload.hpp"
#include "panel/toast_window.hpp"
#include "support/poison.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

// Top-level members are sorted byte-wise by name, so "Zeta" and "_x" come before lowercase keys,
// while the nested seed keeps its own order. The title, body and botId arguments override the same
// keys in meta. An id already in meta is kept, even a number, and a meta that is not an object is
// ignored. A missing bot becomes null, and "" stays "".
TEST(ToastPayload, MembersInNameOrderWithTheArgumentsOverMeta) {
  struct Case {
    Json meta;
    std::optional<std::string> bot;
    const char* expected;
  } cases[] = {
      {Json{{"kind", "approval"}, {"approvalId", "p1"}}, std::string("a1"),
       R"({"approvalId":"p1","body":"B","botId":"a1","id":"1700000000123","kind":"approval","title":"T"})"},
      {Json{{"title", "old"}, {"body", "old"}, {"botId", "old"}, {"id", "own"}}, std::nullopt,
       R"({"body":"B","botId":null,"id":"own","title":"T"})"},
      {Json{{"id", 5}, {"seed", {{"z", 1}, {"a", 2}}}}, std::string(""),
       R"({"body":"B","botId":"","id":5,"seed":{"z":1,"a":2},"title":"T"})"},
      {Json::array({1, 2}), std::nullopt, R"({"body":"B","botId":null,"id":"1700000000123","title":"T"})"},
      {Json("text"), std::nullopt, R"({"body":"B","botId":null,"id":"1700000000123","title":"T"})"},
      {Json(3), std::nullopt, R"({"body":"B","botId":null,"id":"1700000000123","title":"T"})"},
      {Json(nullptr), std::nullopt, R"({"body":"B","botId":null,"id":"1700000000123","title":"T"})"},
      {Json{{"Zeta", 1}, {"_x", 2}, {"color", "#fff"}}, std::nullopt,
       R"({"Zeta":1,"_x":2,"body":"B","botId":null,"color":"#fff","id":"1700000000123","title":"T"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(toast_payload("T", "B", c.bot, c.meta, 1700000000123).dump(), c.expected);
}

// The id is the given time written as decimal text. Checking that before exceeds 1600000000000
// confirms unix_time_ms counts milliseconds rather than seconds.
TEST(ToastPayload, TheIdIsTheWallClockInMilliseconds) {
  const int64_t before = unix_time_ms();
  const Json payload = toast_payload("T", "B", std::nullopt, Json(nullptr), unix_time_ms());
  EXPECT_GE(std::stoll(payload["id"].get<std::string>()), before);
  EXPECT_GT(before, 1600000000000);
}

// Each test starts with toasts enabled and a page on the "toast" window listening for kalvo-toast,
// so sends succeed unless a test changes that.
class ShowToast : public ::testing::Test {
 protected:
  void SetUp() override {
    app->state<Flags>().toast_ok = true;
    app->listen("toast", {"kalvo-toast"});
  }
  // Dereferencing the guard copies the optional out, so the lock is released before the caller
  // compares anything.
  std::optional<LastToast> last() { return *app->state<Flags>().last_toast.lock(); }
  std::shared_ptr<fw::fake::FakeApp> app = app_with_windows();
};

// The window shows once the page that took the toast has sized it, never before.
TEST_F(ShowToast, PlacesTheWindowSendsThePayloadAndShowsItUnfocusedOnceThePageSizedIt) {
  // The pointer at x = -100 is on the left monitor, whose right edge is at 0. The toast sits right
  // edge − scale×(392 + 10) = -402 across and top + scale×34 = 34 down. Until the page reports a
  // height, only "position" happens. The first resize sizes, dims and shows the window; the second
  // only sizes it. The event goes out with an empty target, and no system notification is made.
  app->monitors = {fw::Monitor{{0, 0}, {1920, 1080}, 1}, fw::Monitor{{-1920, 0}, {1920, 1080}, 1}};
  app->cursor = fw::PhysicalPosition{-100, 500};
  EXPECT_EQ(value_of(notify(app, "Nova resposta", "Olá", std::string("a1"), Json{{"kind", "reply"}})), Json(nullptr));
  auto toast = app->window_state("toast");
  EXPECT_EQ(toast->ops, std::vector<std::string>{"position"});
  EXPECT_EQ(value_of(toast_resize(app, 130)), Json(nullptr));
  EXPECT_EQ(toast->ops, (std::vector<std::string>{"position", "size", "dim", "show"}));
  EXPECT_EQ(value_of(toast_resize(app, 240)), Json(nullptr));
  EXPECT_EQ(toast->ops, (std::vector<std::string>{"position", "size", "dim", "show", "size"}));
  EXPECT_EQ(*toast->position, (fw::PhysicalPosition{-402, 34}));
  EXPECT_FALSE(toast->focused);
  auto sent = events_named(app, "kalvo-toast");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "");
  EXPECT_EQ(sent[0].payload["title"], "Nova resposta");
  EXPECT_EQ(sent[0].payload["kind"], "reply");
  EXPECT_TRUE(app->notifications().empty());
  ASSERT_TRUE(last());
  EXPECT_EQ(last()->bot_id, "a1");
}

// No pointer is set, so the primary monitor is used, with the toast window's own scale of 2: 3024
// − 2×(392 + 10) = 2220 and 2×34 = 68.
TEST_F(ShowToast, UsesTheToastWindowsScaleAndThePrimaryMonitorWithoutAPointer) {
  app->monitors = {fw::Monitor{{0, 0}, {3024, 1964}, 2}};
  app->window_state("toast")->scale = 2;
  show_toast(app, "T", "B", std::nullopt, Json(nullptr));
  EXPECT_EQ(*app->window_state("toast")->position, (fw::PhysicalPosition{2220, 68}));
}

// With no monitor there is no "position" step, but the window is still sized, dimmed and shown,
// and the toast is still sent.
TEST_F(ShowToast, WithoutAnyMonitorTheWindowIsShownWhereItWas) {
  app->monitors.clear();
  app->cursor = fw::PhysicalPosition{10, 10};
  show_toast(app, "T", "B", std::nullopt, Json(nullptr));
  (void)toast_resize(app, 130);
  EXPECT_EQ(app->window_state("toast")->ops, (std::vector<std::string>{"size", "dim", "show"}));
  EXPECT_EQ(events_named(app, "kalvo-toast").size(), 1u);
}

// The two cases are toasts disabled with windows present, and toasts enabled with no windows at
// all. Both give exactly one system notification and no event, and both still record the agent; an
// empty bot id is kept as "" rather than treated as none.
TEST_F(ShowToast, FallsBackToASystemNotificationAndStillRecordsTheAgent) {
  struct Case {
    bool toast_ok;
    bool window;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    auto bare = c.window ? app_with_windows() : make_shell_app();
    bare->state<Flags>().toast_ok = c.toast_ok;
    EXPECT_EQ(value_of(notify(bare, "Título", "Corpo", std::string(""), Json{{"kind", "x"}})), Json(nullptr));
    EXPECT_EQ(bare->notifications(), (std::vector<std::pair<std::string, std::string>>{{"Título", "Corpo"}}));
    EXPECT_TRUE(events_named(bare, "kalvo-toast").empty());
    auto record = *bare->state<Flags>().last_toast.lock();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bot_id, "");
  }
}

// The send fails, or no page listens to toasts (the toast page did not load).
TEST_F(ShowToast, AToastWindowThePagesCannotBeToldAboutFallsBackToASystemNotification) {
  for (bool page_listens : {true, false}) {
    auto bare = app_with_windows();
    bare->state<Flags>().toast_ok = true;
    if (page_listens) {
      bare->listen("toast", {"kalvo-toast"});
      bare->emit_failure = "window gone";
    }
    show_toast(bare, "Título", "Corpo", std::string("a1"), Json(nullptr));
    EXPECT_EQ(bare->notifications(), (std::vector<std::pair<std::string, std::string>>{{"Título", "Corpo"}}));
    EXPECT_EQ(bare->state<Flags>().last_toast.lock()->value().bot_id, "a1");
  }
}

// A toast held for the toast page while it starts: the page's start-up hide comes before it takes
// the toast, and the window shows only once the page sized it; dropped, it becomes a system
// notification.
TEST_F(ShowToast, AHeldToastShowsTheWindowOnlyOnceTakenAndSizedAndOneDroppedBecomesANotification) {
  // pages_starting holds the toast. A resize while it is held answers null but does not show the
  // window, and the page's start-up hide comes before it takes the toast. release_held then
  // delivers or drops it. Taken, the window shows only after the next resize, and the bound makes
  // it opaque; dropped, it ends hidden and a system notification is made.
  for (bool taken : {true, false}) {
    auto starting = app_with_windows();
    starting->state<Flags>().toast_ok = true;
    starting->pages_starting = true;
    show_toast(starting, "Título", "Corpo", std::nullopt, Json(nullptr));
    EXPECT_EQ(value_of(toast_resize(starting, 130)), Json(nullptr)) << "a page still empty";
    EXPECT_EQ(value_of(toast_hide(starting)), Json(nullptr));
    starting->release_held(taken);
    if (taken) (void)toast_resize(starting, 130);
    (void)starting->advance(kPastEveryBound);
    auto toast = starting->window_state("toast");
    EXPECT_EQ(toast->ops,
              (taken ? std::vector<std::string>{"position", "size", "dim", "size", "size", "dim", "show", "opaque"}
                     : std::vector<std::string>{"position", "size", "dim", "size", "hide"}));
    EXPECT_FALSE(toast->focused);
    EXPECT_EQ(starting->notifications(),
              (taken ? std::vector<std::pair<std::string, std::string>>{}
                     : std::vector<std::pair<std::string, std::string>>{{"Título", "Corpo"}}));
  }
}

// A page that took the toast but never sized the window: it shows anyway, after a bound, and
// turns opaque after another; a hide before then (the page emptied) keeps it hidden.
TEST_F(ShowToast, AToastThePageNeverSizesShowsAfterABoundUnlessThePageHidTheWindow) {
  // The page took the toast but never resized the window. advance fires two timers: the first
  // shows the window and the second makes it opaque. If the page hid the window first, the same
  // two timers fire, but it stays hidden with opacity 0.
  for (bool hidden : {false, true}) {
    auto bare = app_with_windows();
    bare->state<Flags>().toast_ok = true;
    bare->listen("toast", {"kalvo-toast"});
    show_toast(bare, "T", "B", std::nullopt, Json(nullptr));
    if (hidden) (void)toast_hide(bare);
    EXPECT_FALSE(bare->window_state("toast")->visible);
    EXPECT_EQ(bare->advance(kPastEveryBound), 2u);
    EXPECT_EQ(bare->window_state("toast")->visible, !hidden);
    EXPECT_EQ(bare->window_state("toast")->opacity, hidden ? 0 : 1);
    EXPECT_FALSE(bare->window_state("toast")->focused);
  }
}

// A view shown again first puts up the last frame it drew: a window shown from hidden stays
// see-through until its page says it drew the new toast; one already shown stays as it is.
TEST_F(ShowToast, AWindowShownFromHiddenStaysSeeThroughUntilThePageDrewTheToast) {
  // The first toast shows the window at opacity 0, and toast_drawn makes it opaque. The second
  // toast reaches an already visible window, so it gets "position", "size" and "show" but no dim
  // or "opaque". The three timers that fire afterwards add no operations.
  auto toast = app->window_state("toast");
  show_toast(app, "1", "", std::nullopt, Json(nullptr));
  (void)toast_resize(app, 130);
  EXPECT_TRUE(toast->visible);
  EXPECT_EQ(toast->opacity, 0);
  EXPECT_EQ(value_of(toast_drawn(app)), Json(nullptr));
  EXPECT_EQ(toast->opacity, 1);
  show_toast(app, "2", "", std::nullopt, Json(nullptr));
  (void)toast_resize(app, 240);
  (void)toast_drawn(app);
  const std::vector<std::string> ops{"position", "size", "dim", "show", "opaque", "position", "size", "show"};
  EXPECT_EQ(toast->ops, ops);
  EXPECT_EQ(app->advance(kPastEveryBound), 3u);
  EXPECT_EQ(toast->ops, ops) << "the bounds after the page's word change nothing";
}

// A hide first makes the window see-through and small, so that the next toast's size gives its
// view clear buffers, and hides it after a while; a toast taken meanwhile keeps it shown.
TEST_F(ShowToast, AHideShrinksTheWindowSeeThroughAndATakenToastKeepsItShown) {
  // A hide dims the window and shrinks it to height 40 while it stays visible; the bound then
  // hides it. If another toast is taken before the bound, the window stays shown: see-through
  // until the page reports it drew, then opaque.
  for (bool another : {false, true}) {
    auto bare = app_with_windows();
    bare->state<Flags>().toast_ok = true;
    bare->listen("toast", {"kalvo-toast"});
    auto toast = bare->window_state("toast");
    show_toast(bare, "1", "", std::nullopt, Json(nullptr));
    (void)toast_resize(bare, 240);
    (void)toast_drawn(bare);
    (void)bare->advance(kPastEveryBound);
    toast->ops.clear();
    EXPECT_EQ(value_of(toast_hide(bare)), Json(nullptr));
    EXPECT_EQ(toast->ops, (std::vector<std::string>{"dim", "size"}));
    EXPECT_EQ(toast->size->height, 40);
    EXPECT_TRUE(toast->visible);
    if (another) {
      show_toast(bare, "2", "", std::nullopt, Json(nullptr));
      (void)toast_resize(bare, 130);
      EXPECT_EQ(toast->opacity, 0) << "still see-through while its page draws";
      (void)toast_drawn(bare);
    }
    (void)bare->advance(kPastEveryBound);
    EXPECT_EQ(toast->visible, another);
    EXPECT_EQ(toast->opacity, another ? 1 : 0);
  }
}

// A toast without an agent leaves the record as it was, including shown_at. Among toasts with an
// agent, the latest one replaces the record.
TEST_F(ShowToast, AToastWithoutAnAgentKeepsTheEarlierRecordAndTheLatestAgentWins) {
  show_toast(app, "1", "", std::string("A"), Json(nullptr));
  show_toast(app, "2", "", std::string("B"), Json(nullptr));
  const auto recorded = last()->shown_at;
  show_toast(app, "3", "", std::nullopt, Json(nullptr));
  ASSERT_TRUE(last());
  EXPECT_EQ(last()->bot_id, "B");
  EXPECT_EQ(last()->shown_at, recorded);
}

// With the record lock poisoned, show_toast still emits the toast but writes no record.
TEST_F(ShowToast, APoisonedLastToastLockStillShowsTheToastButRecordsNothing) {
  poison(app->state<Flags>().last_toast);
  show_toast(app, "T", "B", std::string("A"), Json(nullptr));
  EXPECT_EQ(events_named(app, "kalvo-toast").size(), 1u);
  EXPECT_FALSE(last());
}

// The height is clamped to [40, 560], NaN becomes 40, and the width is always 392. A hide on a
// shown window fires one timer, which hides it. On a shell app without windows, both commands
// still resolve to null.
TEST(ToastCommands, ResizeClampsAndHideHides) {
  struct Case {
    double height, set;
  } cases[] = {{10, 40}, {600, 560}, {300, 300}, {NAN, 40}};
  for (const auto& c : cases) {
    auto app = app_with_windows();
    EXPECT_EQ(value_of(toast_resize(app, c.height)), Json(nullptr));
    EXPECT_EQ(app->window_state("toast")->size->width, 392);
    EXPECT_EQ(app->window_state("toast")->size->height, c.set) << c.height;
  }
  auto app = app_with_windows();
  EXPECT_TRUE(app->window("toast")->show().ok());
  EXPECT_EQ(value_of(toast_hide(app)), Json(nullptr));
  EXPECT_EQ(app->advance(kPastEveryBound), 1u);
  EXPECT_FALSE(app->window_state("toast")->visible);
  auto bare = make_shell_app();
  EXPECT_EQ(value_of(toast_resize(bare, 100)), Json(nullptr));
  EXPECT_EQ(value_of(toast_hide(bare)), Json(nullptr));
}

}  // namespace
}  // namespace kalvo::test

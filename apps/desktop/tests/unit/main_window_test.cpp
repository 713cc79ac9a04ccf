#include <gtest/gtest.h>

#include <algorithm>

#include "lib/shell/main_window.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

// A hidden view shown puts up nothing it drew for this show yet: the window stays see-through
// until its page has drawn, or until the bound; at start, before the page loads, it is shown as
// it is, and a window already shown is left opaque.
TEST(MainWindowShow, AHiddenWindowStaysSeeThroughUntilItsPageDrew) {
  auto app = app_with_windows();
  auto main = app->window_state("main");
  show_main_window(app);
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->opacity, 0);
  EXPECT_EQ(main->ops.front(), "dim") << "see-through before it is mapped";
  EXPECT_EQ(value_of(main_drawn(app)), Json(nullptr));
  EXPECT_EQ(main->opacity, 1);

  main->ops.clear();
  show_main_window(app);
  EXPECT_EQ(std::count(main->ops.begin(), main->ops.end(), "dim"), 0) << "already shown";
  (void)app->advance(kPastEveryBound);
  EXPECT_EQ(main->opacity, 1) << "the bound after the page's word changes nothing";

  ASSERT_TRUE(app->window("main")->hide().ok());
  show_main_window(app);
  EXPECT_EQ(main->opacity, 0);
  (void)main_drawn(app);
  ASSERT_TRUE(app->window("main")->hide().ok());
  show_main_window(app);
  EXPECT_EQ(main->opacity, 0) << "an earlier show's word does not count for this one";
  EXPECT_EQ(app->advance(kPastEveryBound), 2u);
  EXPECT_EQ(main->opacity, 1) << "a page that never answers holds it unseen only for the bound";
}

TEST(MainWindowShow, AtStartItIsShownAsItIs) {
  auto app = app_with_windows();
  show_main_window_at_start(app);
  auto main = app->window_state("main");
  EXPECT_TRUE(main->visible);
  EXPECT_EQ(main->opacity, 1);
  EXPECT_EQ(app->advance(kPastEveryBound), 0u);
}

}  // namespace
}  // namespace kalvo::test

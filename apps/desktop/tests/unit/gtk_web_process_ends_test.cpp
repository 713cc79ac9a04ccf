/*
 * Checks that WebProcessEnds allows a reload after each web process end until three ends fall
 * within one minute, and then refuses until forget() clears what it has counted.
 */
#include <gtest/gtest.h>

#include "framework/gtk/web_process_ends.hpp"

namespace kalvo::fw::gtk {
namespace {

using std::chrono::seconds;

TEST(WebProcessEnds, TheThirdEndWithinAMinuteGivesUpUntilForgotten) {
  const auto t0 = WebProcessEnds::Clock::time_point{} + seconds(1000);
  struct Case {
    std::vector<seconds> at;
    bool reload;  // after the last one
  };
  // Ends at 0, 30 and 59 s all fit in one minute, so there is no reload. At 60 s the first end is
  // a minute old and no longer counts, and after ends at 0, 1 and 2 s, a later end at 200 s
  // reloads again.
  const Case cases[] = {
      {{seconds(0)}, true},
      {{seconds(0), seconds(30)}, true},
      {{seconds(0), seconds(30), seconds(59)}, false},
      {{seconds(0), seconds(30), seconds(60)}, true},  // the first is a minute old
      {{seconds(0), seconds(1), seconds(2), seconds(200)}, true},
  };
  for (const auto& c : cases) {
    WebProcessEnds ends;
    bool reload = true;
    for (auto at : c.at) reload = ends.reload_after_end(t0 + at);
    EXPECT_EQ(reload, c.reload) << c.at.size() << " ends, the last at " << c.at.back().count() << " s";
  }
  WebProcessEnds ends;
  for (int i = 0; i < 3; ++i) (void)ends.reload_after_end(t0);
  ends.forget();
  EXPECT_TRUE(ends.reload_after_end(t0));
}

}  // namespace
}  // namespace kalvo::fw::gtk

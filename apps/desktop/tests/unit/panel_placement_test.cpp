/*
 * Checks the pure placement helpers: rounding to a 32-bit integer, clamping a height, placing the
 * panel under the tray icon, placing the toast at a monitor's top right, and the click debounce
 * after a blur hide. Each case pairs a fixed input with its expected output, so every expected
 * number is the arithmetic of the helper worked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panel/placement.hpp"

namespace kalvo::test {
namespace {

using std::chrono::milliseconds;

TEST(RoundToI32, HalvesAwayFromZeroAndSaturates) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{100.5, 101},
               {-100.5, -101},
               {100.49, 100},
               {-0.5, -1},
               {0.5, 1},
               {0.0, 0},
               {2268.0, 2268},
               {3e9, std::numeric_limits<int32_t>::max()},
               {-3e9, std::numeric_limits<int32_t>::min()},
               {INFINITY, std::numeric_limits<int32_t>::max()},
               {-INFINITY, std::numeric_limits<int32_t>::min()},
               {NAN, 0}};
  // Exact halves move away from zero, values past the int32 range and infinities pin to its ends,
  // and NaN gives 0.
  for (const auto& c : cases) EXPECT_EQ(round_to_i32(c.in), c.out) << c.in;
}

TEST(ClampHeight, LimitsAndNaN) {
  struct Case {
    double in, low, high, out;
  } cases[] = {{100, 140, 680, 140}, {1000, 140, 680, 680}, {300, 140, 680, 300},
               {NAN, 140, 680, 140}, {50, 96, 720, 96},     {2000, 96, 720, 720},
               {10, 40, 560, 40},    {600, 40, 560, 560},   {-INFINITY, 40, 560, 40}};
  // NaN and -infinity both land on the low bound.
  for (const auto& c : cases) EXPECT_EQ(clamp_height(c.in, c.low, c.high), c.out) << c.in;
}

// In the narrow case the right limit 1920 + 300 - 372 - 6 = 1842 falls left of the left limit 1920
// + 6 = 1926, and the left limit wins. In each case y is the icon's bottom, such as 10 + 30 = 40.
TEST(PanelPosition, CentredUnderTheIconWithinTheMargins) {
  struct Case {
    fw::PhysicalRect icon;
    ScreenSpan screen;
    double s;
    fw::PhysicalPosition at;
  } cases[] = {
      {{{3000, 0}, {44, 48}}, {0, 3024}, 2, {2268, 48}},    // limited on the right
      {{{1000, 0}, {24, 24}}, {0, 1920}, 1, {826, 24}},     // centred
      {{{2, 5}, {24, 24}}, {0, 1920}, 1, {6, 29}},          // limited on the left
      {{{1930, 0}, {24, 24}}, {1920, 300}, 1, {1926, 24}},  // narrower than the panel: mon x + 6·s
      {{{-1900, 10}, {30, 30}}, {-1920, 1920}, 1.5, {-1911, 40}},
      {{{3990, 0}, {20, 30}}, kFallbackScreen, 1, {3622, 30}},
      {{{1001, 0}, {24, 24}}, {0, 1920}, 1, {827, 24}},
  };
  for (const auto& c : cases) {
    auto at = panel_position(c.icon, c.screen, c.s);
    EXPECT_EQ(at.x, c.at.x) << c.icon.position.x;
    EXPECT_EQ(at.y, c.at.y) << c.icon.position.x;
  }
}

TEST(PanelPosition, HalfPixelsRoundAwayFromZero) {
  // 1000 + 12.5 - 186 = 826.5 and, on a screen to the left, -1373.5.
  EXPECT_EQ(panel_position({{1000, 0}, {25, 24}}, {0, 1920}, 1).x, 827);
  EXPECT_EQ(panel_position({{-1200, 0}, {25, 24}}, {-1920, 1920}, 1).x, -1374);
}

TEST(ToastPosition, TopRightOfTheMonitor) {
  EXPECT_EQ(toast_position({{0, 0}, {3024, 1964}, 2}, 2), (fw::PhysicalPosition{2220, 68}));
  EXPECT_EQ(toast_position({{-1920, 0}, {1920, 1080}, 1}, 1), (fw::PhysicalPosition{-402, 34}));
  // At scale 1.25, x is 1920 - 402 × 1.25 = 1417.5 and y is 100 + 34 × 1.25 = 142.5, and both
  // round up.
  EXPECT_EQ(toast_position({{0, 100}, {1920, 1080}, 1.25}, 1.25), (fw::PhysicalPosition{1418, 143}));  // 1417.5, 142.5
}

TEST(ClickDebounce, ClicksWithin280MsOfABlurHideOrBeforeItAreIgnored) {
  const auto t = std::chrono::steady_clock::time_point(std::chrono::hours(1));
  EXPECT_FALSE(within_click_debounce(std::nullopt, t));
  // The window is half-open: the stamp's own instant is inside, while 280 ms after it is outside.
  EXPECT_TRUE(within_click_debounce(t, t));
  EXPECT_TRUE(within_click_debounce(t, t + milliseconds(279)));
  EXPECT_FALSE(within_click_debounce(t, t + milliseconds(280)));
  EXPECT_FALSE(within_click_debounce(t, t + milliseconds(5000)));
  EXPECT_TRUE(within_click_debounce(t, t - milliseconds(1)));  // a stamp in the future
}

}  // namespace
}  // namespace kalvo::test

/*
 * Checks the tray's pixel and menu helpers. RGBA is reordered to ARGB in network byte order, and
 * buffers whose size does not fit the dimensions are refused. Dbusmenu labels escape their
 * underscores, and the activation rectangle is placed around a point with clamping at the integer
 * limits.
 */
#include <gtest/gtest.h>

#include "framework/gtk/tray_pixels.hpp"

using namespace kalvo::fw;
using namespace kalvo::fw::gtk;

// Only the byte order changes: alpha moves first, and the colour channels keep their values
// instead of being multiplied by alpha.
TEST(SniPixmap, ReordersEachPixelToArgbKeepingStraightAlpha) {
  // Two pixels: half-transparent red, opaque white.
  std::vector<uint8_t> rgba{255, 0, 0, 128, 255, 255, 255, 255};
  auto argb = rgba_to_argb_network(rgba, 2, 1);
  ASSERT_TRUE(argb);
  EXPECT_EQ(*argb, (std::vector<uint8_t>{128, 255, 0, 0, 255, 255, 255, 255}));
}

// The buffer must hold exactly width×height×4 bytes, so 16 fit a 2×2 image. A 0×0 image with no
// bytes passes, while 4 bytes for zero width are refused.
TEST(SniPixmap, RefusesABufferThatDoesNotMatchTheSize) {
  struct Case {
    size_t bytes;
    uint32_t width, height;
    bool ok;
  };
  for (auto c : {Case{16, 2, 2, true}, Case{15, 2, 2, false}, Case{20, 2, 2, false}, Case{0, 0, 0, true},
                 Case{4, 0, 1, false}}) {
    std::vector<uint8_t> rgba(c.bytes, 7);
    EXPECT_EQ(rgba_to_argb_network(rgba, c.width, c.height).has_value(), c.ok) << c.bytes << " " << c.width;
  }
}

// Every underscore is doubled, so "_ana__b_" with four underscores gives eight; the empty label
// stays empty.
TEST(DbusmenuLabel, UnderscoresShowAsThemselves) {
  EXPECT_EQ(dbusmenu_label("Abrir o Kalvo"), "Abrir o Kalvo");
  EXPECT_EQ(dbusmenu_label("_ana__b_"), "__ana____b__");
  EXPECT_EQ(dbusmenu_label(""), "");
}

// The square is 24 px, so its corner is 12 px left of and above the point: 1000−12 gives 988, and
// 5−12 gives −7.
TEST(SniActivateRect, IsTheIconSquareCentredOnThePoint) {
  auto r = rect_around_point(1000, 5);
  EXPECT_EQ(r.position, (PhysicalPosition{988, -7}));
  EXPECT_EQ(r.size, (PhysicalSize{24, 24}));
  // Panel placement takes the centre and the lower edge: the point and 12 px below it.
  EXPECT_EQ(r.position.x + static_cast<int32_t>(r.size.width / 2), 1000);
  EXPECT_EQ(r.position.y + static_cast<int32_t>(r.size.height), 17);
}

// Subtracting 12 from near INT32_MIN would overflow, so both coordinates stop at INT32_MIN,
// including the y that started 3 above it.
TEST(SniActivateRect, SaturatesAtTheIntegerLimits) {
  auto r = rect_around_point(INT32_MIN, INT32_MIN + 3);
  EXPECT_EQ(r.position, (PhysicalPosition{INT32_MIN, INT32_MIN}));
}

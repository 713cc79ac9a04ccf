/*
 * Checks the tray badge drawing and the tray summary text. draw_badge takes an RGBA buffer with
 * its width and height and returns a new buffer with a red dot over a dark rim in the upper right,
 * sized from the image dimensions. The tests build uniform images with solid and read single
 * pixels back with pixel_at. badge_on and tray_summary read a DesktopState whose fields are given
 * in order: unread count, attention count, team and approvals.
 */
#include <gtest/gtest.h>

#include <array>

#include "tray/draw_badge.hpp"
#include "tray/tray_summary.hpp"

namespace kalvo::test {
namespace {

using Pixel = std::array<int, 4>;

// Rows are width pixels of 4 bytes each, so pixel (x, y) starts at byte (y*width + x)*4. For
// example, (48, 16) in a 64-wide image starts at (16*64 + 48)*4 = 4288. y is widened to size_t
// before multiplying so the offset cannot wrap in 32 bits.
Pixel pixel_at(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Repeats p for all w*h pixels, casting each channel down to one byte.
std::vector<uint8_t> solid(uint32_t w, uint32_t h, Pixel p) {
  std::vector<uint8_t> rgba;
  for (uint32_t i = 0; i < w * h; ++i)
    for (int c : p) rgba.push_back(static_cast<uint8_t>(c));
  return rgba;
}

// Expected bytes worked out from the formula in single precision for the 64 × 64 icon
// (r = 14.08, R = 17.28, centre (48, 16)).
TEST(DrawBadge, PixelsOfTheIconAtChosenPoints) {
  // Each case pairs a point and a uniform base colour with the pixel expected after drawing. The
  // same point can come out differently over different bases wherever the soft edges blend with
  // what lies beneath. At (48, 16) the dot is fully opaque, so black and white bases give the same
  // colour. At (48, 34) the point lies past the rim, so the base comes back as it was.
  struct Case {
    uint32_t x, y;
    Pixel base, expected;
  } cases[] = {
      {48, 16, {0, 0, 0, 0}, {239, 68, 68, 255}},  // centre of the dot
      {48, 16, {255, 255, 255, 255}, {239, 68, 68, 255}},
      {48, 31, {0, 0, 0, 0}, {18, 18, 24, 255}},          // rim only
      {48, 0, {255, 255, 255, 128}, {18, 18, 24, 255}},   // the rim runs off the top edge
      {48, 30, {255, 255, 255, 255}, {34, 22, 27, 255}},  // soft edge of the dot over the rim
      {48, 33, {0, 0, 0, 0}, {18, 18, 24, 70}},           // soft outer edge of the rim
      {48, 33, {255, 255, 255, 128}, {154, 154, 156, 163}},
      {30, 16, {255, 255, 255, 255}, {190, 190, 192, 255}},
      {48, 34, {255, 255, 255, 128}, {255, 255, 255, 128}},  // beyond the rim: unchanged
      {29, 16, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {63, 0, {255, 255, 255, 255}, {255, 255, 255, 255}},  // the corner itself
      {0, 0, {255, 255, 255, 255}, {255, 255, 255, 255}},
  };
  // Every case draws on a fresh image, so no case sees another's result.
  for (const auto& c : cases) {
    auto out = draw_badge(solid(64, 64, c.base), 64, 64);
    EXPECT_EQ(pixel_at(out, 64, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

// The badge follows the given width and height. In a 40×20 image the pixels step from the dot (34,
// 4) through the dot's soft edge (30, 5) and the rim (29, 5) to untouched white (28, 5). A 1×1
// image is still drawn on and not skipped.
TEST(DrawBadge, FollowsWidthAndHeightOfOtherImages) {
  auto wide = draw_badge(solid(40, 20, {255, 255, 255, 255}), 40, 20);  // r = 4.4, centre (34.4, 5)
  EXPECT_EQ(pixel_at(wide, 40, 34, 4), (Pixel{239, 68, 68, 255}));
  EXPECT_EQ(pixel_at(wide, 40, 30, 5), (Pixel{232, 66, 67, 255}));
  EXPECT_EQ(pixel_at(wide, 40, 29, 5), (Pixel{24, 24, 30, 255}));
  EXPECT_EQ(pixel_at(wide, 40, 28, 5), (Pixel{255, 255, 255, 255}));
  auto tiny = draw_badge(solid(1, 1, {255, 255, 255, 255}), 1, 1);
  EXPECT_EQ(pixel_at(tiny, 1, 0, 0), (Pixel{99, 36, 40, 255}));
}

// 10 bytes does not match 64*64*4 = 16384, so the buffer is returned byte for byte.
TEST(DrawBadge, LeavesBytesThatDoNotMatchTheSizeAlone) {
  const std::vector<uint8_t> short_buffer(10, 7);
  EXPECT_EQ(draw_badge(short_buffer, 64, 64), short_buffer);
}

// Unread or attention above zero, or any approval, lights the dot. An agent's own unread count
// (the fourth field, 3 here) does not.
TEST(TrayBadge, OnForUnreadAttentionOrApprovals) {
  EXPECT_FALSE(badge_on(DesktopState{}));
  EXPECT_FALSE(badge_on(DesktopState{0, 0, {{"a", "Ana", "working", 3, 2, "", ""}}, {}}));  // agent unread alone
  EXPECT_TRUE(badge_on(DesktopState{1, 0, {}, {}}));
  EXPECT_TRUE(badge_on(DesktopState{0, 1, {}, {}}));
  EXPECT_TRUE(badge_on(DesktopState{0, 0, {}, {{"1", "t", false}}}));
}

// Sets only state and the fifth field, which agent_line shows as the number running in parallel.
// The rest are fixed placeholders.
TeamMember agent(const char* state, uint32_t background = 0) { return {"id", "n", state, 0, background, "", ""}; }

// The cases count "working", "thinking" and a paused agent with background 2 as working.
// "Working", "idle" and empty do not count. The waiting figure is the larger of attention and the
// approval count: 5 attention with 3 approvals gives 5, and 2 attention with 5 approvals also
// gives 5. The largest uint32 value is printed in full.
TEST(TraySummary, CountsWorkersAndWhatWaits) {
  const std::vector<PendingApproval> three(3, {"1", "t", false});
  const std::vector<PendingApproval> five(5, {"1", "t", true});
  struct Case {
    DesktopState state;
    const char* summary;
  } cases[] = {
      {{}, "Tudo calmo"},
      {{0, 0, {agent("")}, {}}, "Tudo calmo"},
      {{1, 0, {}, {}}, "Tudo calmo"},  // unread lights the dot only
      {{0, 0, {agent("working"), agent("thinking")}, {{"1", "t", false}}}, "2 a trabalhar · 1 à tua espera"},
      {{0, 5, {}, three}, "5 à tua espera"},
      {{0, 2, {}, five}, "5 à tua espera"},
      {{0, 0, {agent("paused", 2)}, {}}, "1 a trabalhar"},
      {{0, 0, {agent("Working"), agent("idle")}, {}}, "Tudo calmo"},
      {{0, 0, std::vector<TeamMember>(9, agent("working")), {}}, "9 a trabalhar"},
      {{0, 4294967295u, {}, {}}, "4294967295 à tua espera"},
  };
  for (const auto& c : cases) EXPECT_EQ(tray_summary(c.state), c.summary);
  // The title is "Kalvo — " followed by the summary.
  EXPECT_EQ(tray_title(DesktopState{}), "Kalvo — Tudo calmo");
}

}  // namespace
}  // namespace kalvo::test

/*
 * Paints a badge onto an icon image: a dark disc and a smaller red disc on top of it, sharing a
 * centre near the top-right corner, with anti-aliased edges composited over the pixels already
 * there. The sizes scale with the image's shorter side, and the arithmetic stays in single
 * precision.
 */
#include "draw_badge.hpp"

#include <algorithm>
#include <cmath>

// The pixels must not depend on whether the compiler fuses a multiply and an add.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace kalvo {

namespace {

struct Colour {
  float red, green, blue;
};
constexpr Colour kRim{18.0f, 18.0f, 24.0f};
constexpr Colour kDot{239.0f, 68.0f, 68.0f};

// Rounds and clamps to 0..255 before narrowing, so a value out of range saturates instead of
// wrapping.
uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)); }

float coverage(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Straight-alpha "over" of a colour with coverage `a`.
void composite(uint8_t* pixel, Colour colour, float a) {
  const float alpha = static_cast<float>(pixel[3]) / 255.0f;
  // out is the alpha after compositing. It is zero only when the pixel stays fully transparent,
  // and returning then also avoids dividing by zero.
  const float out = (1.0f - a) * alpha + a;
  if (out <= 0.0f) return;
  const float channel[3] = {colour.red, colour.green, colour.blue};
  for (int i = 0; i < 3; ++i)
    pixel[i] = to_byte(((static_cast<float>(pixel[i]) * alpha) * (1.0f - a) + a * channel[i]) / out);
  pixel[3] = to_byte(out * 255.0f);
}

}  // namespace

std::vector<uint8_t> draw_badge(std::vector<uint8_t> rgba, uint32_t width, uint32_t height) {
  // A buffer smaller than width × height × 4 bytes is handed back unchanged.
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return rgba;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float m = std::min(w, h);
  // Example, a 32×32 icon: m = 32, r = 7.04, rim = 1.6 + 7.04 = 8.64, cy = 0.96 + 7.04 = 8.0, and
  // k = 0.96 + 7.04 − 32 = −24, so the centre is at (24, 8), 8 pixels in from the top and right
  // edges.
  const float r = 0.22f * m;
  const float rim = std::max(0.05f * m, 1.0f) + r;
  const float cy = 0.03f * h + r;
  const float k = 0.03f * w + (r - w);  // so that dx = (x + 0.5) - cx
  for (uint32_t y = 0; y < height; ++y) {
    const float dy = (static_cast<float>(y) + 0.5f) - cy;
    for (uint32_t x = 0; x < width; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) + k;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Coverage ramps across one pixel, from full at half a pixel inside the radius to none half
      // a pixel outside it. Pixels beyond the rim are never touched.
      const float a1 = coverage((rim - d) + 0.5f);
      if (a1 <= 0.0f) continue;
      uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      composite(pixel, kRim, a1);
      const float a2 = coverage((r - d) + 0.5f);
      // The red dot is composited over the rim that was just drawn on the same pixel.
      if (a2 > 0.0f) composite(pixel, kDot, a2);
    }
  }
  return rgba;
}

}  // namespace kalvo

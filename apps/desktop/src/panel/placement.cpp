/*
 * Places the tray panel under its icon and the toast at a monitor's top right, clamps heights,
 * rounds to saturated 32-bit pixels, and tells a debounced click apart from a new one.
 */
#include "placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvo {

int32_t round_to_i32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // Clamping before the cast avoids converting an out-of-range double, so 3e9 gives INT32_MAX.
  if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

double clamp_height(double height, double low, double high) {
  return std::isnan(height) ? low : std::clamp(height, low, high);
}

fw::PhysicalPosition panel_position(const fw::PhysicalRect& icon, ScreenSpan screen, double s) {
  const double width = kPanelWidth * s;
  const double left = screen.x + 6 * s;
  // The max keeps right ≥ left on a screen narrower than the panel, as std::clamp requires; with x
  // 0, width 4000 and s 1, right is 3622.
  const double right = std::max(left, screen.x + screen.width - width - 6 * s);
  // An icon at x 100 and width 24 gives 112 − 186 = −74, which is clamped to left = 6.
  const double x = std::clamp(icon.position.x + icon.size.width * 0.5 - width * 0.5, left, right);
  const double y = static_cast<double>(icon.position.y) + icon.size.height;
  return {round_to_i32(x), round_to_i32(y)};
}

fw::PhysicalPosition toast_position(const fw::Monitor& monitor, double s) {
  const double x = monitor.position.x + static_cast<double>(monitor.size.width) - kToastWidth * s - 10 * s;
  const double y = monitor.position.y + 34 * s;
  return {round_to_i32(x), round_to_i32(y)};
}

bool within_click_debounce(std::optional<std::chrono::steady_clock::time_point> hidden_at,
                           std::chrono::steady_clock::time_point now) {
  // A stamp later than `now` also counts as within the debounce.
  return hidden_at && (now < *hidden_at || now - *hidden_at < kClickDebounce);
}

}  // namespace kalvo

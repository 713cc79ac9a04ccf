#pragma once
// Where the small windows go and how big they may be: physical pixels for positions,
// logical points for sizes, `s` the window's scale factor.
#include <chrono>
#include <cstdint>
#include <optional>

#include "framework/geometry.hpp"

namespace kalvo {

// Nearest integer with halves away from zero, saturated to 32 bits; NaN gives 0.
int32_t round_to_i32(double value);

// `height` limited to [low, high]; NaN gives `low`.
double clamp_height(double height, double low, double high);

// The horizontal extent of the screen a window is placed on.
struct ScreenSpan {
  double x = 0;
  double width = 0;
};
inline constexpr ScreenSpan kFallbackScreen{0, 4000};

inline constexpr double kPanelWidth = 372;
inline constexpr double kToastWidth = 392;

// The tray panel hangs centred under the icon, kept 6·s inside the screen's sides.
fw::PhysicalPosition panel_position(const fw::PhysicalRect& icon, ScreenSpan screen, double s);

// The toast window sits at the monitor's top right.
fw::PhysicalPosition toast_position(const fw::Monitor& monitor, double s);

// A click this soon after the panel was hidden by losing the focus (or a stamp in the
// future) is the same gesture that hid it.
inline constexpr std::chrono::milliseconds kClickDebounce{280};
bool within_click_debounce(std::optional<std::chrono::steady_clock::time_point> hidden_at,
                           std::chrono::steady_clock::time_point now);

}  // namespace kalvo

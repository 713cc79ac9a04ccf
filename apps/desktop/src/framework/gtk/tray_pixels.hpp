#pragma once
// Pure helpers of the tray paths: the StatusNotifierItem pixmap format, the dbusmenu label
// escape and the icon rectangle an SNI host implies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/geometry.hpp"

namespace kalvo::fw::gtk {

// StatusNotifierItem pixmaps are ARGB32 in network byte order (A, R, G, B per pixel), straight
// alpha. Empty when the buffer does not hold width x height RGBA pixels.
inline std::optional<std::vector<uint8_t>> rgba_to_argb_network(const std::vector<uint8_t>& rgba, uint32_t width,
                                                                uint32_t height) {
  if (rgba.size() != uint64_t{width} * height * 4) return std::nullopt;
  std::vector<uint8_t> argb(rgba.size());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    argb[i] = rgba[i + 3];
    argb[i + 1] = rgba[i];
    argb[i + 2] = rgba[i + 1];
    argb[i + 3] = rgba[i + 2];
  }
  return argb;
}

// dbusmenu labels take "_" as the mnemonic mark; a doubled one shows a plain underscore.
inline std::string dbusmenu_label(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

// An SNI host reports only the pointer position of an activation, which lies on the icon.
// The icon is taken as a square of this side centred on that point, so a panel placed under
// the rectangle hangs just below the pointer.
inline constexpr uint32_t kSniIconSide = 24;

inline PhysicalRect rect_around_point(int32_t x, int32_t y, uint32_t side = kSniIconSide) {
  const auto half = static_cast<int64_t>(side / 2);
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  };
  return PhysicalRect{{clamp32(int64_t{x} - half), clamp32(int64_t{y} - half)}, {side, side}};
}

}  // namespace kalvo::fw::gtk

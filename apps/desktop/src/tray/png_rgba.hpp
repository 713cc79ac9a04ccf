#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/facilities.hpp"

namespace kalvo {

// A PNG file's pixels as 8-bit straight-alpha RGBA, or nothing when it does not decode.
std::optional<fw::RgbaImage> decode_png_rgba(const std::vector<uint8_t>& png);

}  // namespace kalvo

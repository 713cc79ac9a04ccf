#pragma once
#include <cstdint>
#include <vector>

namespace kalvo {

// Draws the dark rim and the red dot into the top-right corner of a straight-alpha RGBA
// image, in single precision so that every platform gets the same bytes.
std::vector<uint8_t> draw_badge(std::vector<uint8_t> rgba, uint32_t width, uint32_t height);

}  // namespace kalvo

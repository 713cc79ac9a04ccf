/*
 * Decodes PNG bytes with libpng's simplified API, asking for 8-bit RGBA so that any input format
 * is converted, into a buffer sized by PNG_IMAGE_SIZE. A failure in the header read or in the
 * pixel read gives nothing.
 */
#include "png_rgba.hpp"

#include <png.h>

namespace kalvo {

std::optional<fw::RgbaImage> decode_png_rgba(const std::vector<uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  fw::RgbaImage out{std::vector<uint8_t>(PNG_IMAGE_SIZE(image)), image.width, image.height};
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace kalvo

/*
 * Checks PNG decoding for the tray and setup_tray_icon. encode_png uses libpng's simplified API to
 * make inputs for decode_png_rgba. The bundled tray_icon_png is decoded and inspected.
 * setup_tray_icon is run on the fake app with panel_ok both true and false, checking the tray
 * definition it registers, the TrayData it stores, its handlers and its failure path.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "lib/shell/generated_config.hpp"
#include "surfaces_fixture.hpp"
#include "tray/png_rgba.hpp"
#include "tray/setup_tray_icon.hpp"
#include "tray/tray_menu_model.hpp"

namespace kalvo::test {
namespace {

// The first call only measures the encoded size. The buffer is then written and trimmed to the
// size actually used. A row stride of 0 means rows are packed tightly from the width.
std::vector<uint8_t> encode_png(const fw::RgbaImage& image) {
  png_image info{};
  info.version = PNG_IMAGE_VERSION;
  info.width = image.width;
  info.height = image.height;
  info.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(info, size, 0, image.rgba.data(), 0, nullptr));
  std::vector<uint8_t> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&info, png.data(), &size, 0, image.rgba.data(), 0, nullptr));
  png.resize(size);
  return png;
}

// The pixels include alpha 0 and partial alpha with colour, and they must come back unchanged, so
// straight alpha is kept rather than premultiplied. Empty input, a bare header and half a valid
// file all yield no image.
TEST(PngRgba, DecodesStraightAlphaPixelsAndRefusesOtherBytes) {
  fw::RgbaImage image{
      {255, 255, 255, 0, 255, 255, 255, 128, 10, 20, 30, 255, 1, 2, 3, 4, 9, 9, 9, 9, 0, 0, 0, 255}, 3, 2};
  auto decoded = decode_png_rgba(encode_png(image));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 3u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_EQ(decoded->rgba, image.rgba);
  EXPECT_FALSE(decode_png_rgba({}));
  EXPECT_FALSE(decode_png_rgba({0x89, 'P', 'N', 'G', 1, 2, 3}));
  auto truncated = encode_png(image);
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(decode_png_rgba(truncated));
}

// The AND of R, G and B equals 255 only when all three are 255, so every visible pixel must be
// pure white. At least one pixel must be visible, but not all of them.
TEST(TrayIconImage, IsA64PixelWhiteMarkOnTransparency) {
  auto image = decode_png_rgba(tray_icon_png());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 64u);
  EXPECT_EQ(image->height, 64u);
  size_t visible = 0;
  for (size_t i = 0; i < image->rgba.size(); i += 4) {
    if (image->rgba[i + 3] == 0) continue;
    ++visible;
    EXPECT_EQ(image->rgba[i] & image->rgba[i + 1] & image->rgba[i + 2], 255) << "pixel " << i / 4;
  }
  EXPECT_GT(visible, 0u);
  EXPECT_LT(visible, 64u * 64u);
}

// With panel_ok false, a left click opens the menu. The stored TrayData starts from the registered
// image, the empty state, the autostart flag read from Flags and the dot off. An equal first
// refresh therefore changes nothing.
TEST(TraySetup, BuildsTheIconWithTheFirstMenuAndFillsTrayState) {
  for (bool panel_ok : {true, false}) {
    auto app = app_with_windows();
    app->state<Flags>().autostart = true;
    ASSERT_TRUE(setup_tray_icon(app, panel_ok));
    const auto& def = app->tray()->def;
    EXPECT_EQ(def.id, "main");
    EXPECT_EQ(def.tooltip, "Kalvo");
    EXPECT_EQ(def.image.width, 64u);
    EXPECT_EQ(menu_picture(def.menu), menu_picture(build_tray_menu_model(DesktopState{}, true, "⌥Espaço")));
    EXPECT_EQ(def.menu_on_left_click, !panel_ok);

    auto guard = app->state<TrayState>().data.lock();
    ASSERT_TRUE(guard->has_value());
    const TrayData& data = **guard;
    EXPECT_EQ(data.base_rgba, def.image.rgba);
    EXPECT_EQ(data.width, 64u);
    EXPECT_EQ(data.height, 64u);
    EXPECT_EQ(data.last_state, DesktopState{});
    EXPECT_TRUE(data.last_autostart);
    EXPECT_FALSE(data.dot);
  }
}

// The "open" menu id shows the main window. A left-button release shows the tray panel only when
// panel_ok is true.
TEST(TraySetup, TheInstalledHandlersReachTheTrayActionsAndThePanel) {
  for (bool panel_ok : {true, false}) {
    auto app = app_with_windows();
    ASSERT_TRUE(setup_tray_icon(app, panel_ok));
    app->tray()->def.on_menu("open");
    EXPECT_TRUE(app->window_state("main")->visible);
    app->tray()->def.on_click(fw::TrayClick{fw::MouseButton::Left, fw::ButtonState::Up, {{100, 0}, {24, 24}}});
    EXPECT_EQ(app->window_state("tray")->visible, panel_ok);
  }
}

// On failure, setup writes one stderr line with the prefix and the failure text, returns false and
// leaves TrayState empty.
TEST(TraySetup, AnIconWithNowhereToAppearWritesItsLineAndLeavesTrayStateEmpty) {
  auto app = app_with_windows();
  app->tray_failure = "nenhuma área de notificação";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(setup_tray_icon(app, true));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kalvo: sem ícone na bandeja: nenhuma área de notificação\n");
  EXPECT_FALSE(app->state<TrayState>().data.lock()->has_value());
}

}  // namespace
}  // namespace kalvo::test

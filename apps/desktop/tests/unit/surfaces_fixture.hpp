#pragma once
// The shell app with its four windows, and a menu-bar icon put straight into TrayState.
#include <string>
#include <vector>

#include "support/shell_fixture.hpp"
#include "tray/tray_state.hpp"

namespace kalvo::test {

inline std::shared_ptr<fw::fake::FakeApp> app_with_windows() {
  auto app = make_shell_app();
  for (const char* label : {"main", "tray", "toast", "quick"}) {
    fw::WindowDef def;
    def.label = label;
    def.visible = false;
    app->create_window(def);
  }
  return app;
}

// A fake icon in TrayState as the set-up step leaves it, over the given base image.
inline std::shared_ptr<fw::fake::FakeTray::Record> install_tray(const std::shared_ptr<fw::fake::FakeApp>& app,
                                                                fw::RgbaImage base, bool autostart = false) {
  auto record = std::make_shared<fw::fake::FakeTray::Record>();
  auto guard = app->state<TrayState>().data.lock();
  *guard = TrayData{std::make_unique<fw::fake::FakeTray>(record), std::move(base.rgba), base.width, base.height,
                    DesktopState{}, autostart, false};
  return record;
}

// A w × h image of one colour.
inline fw::RgbaImage solid_image(uint32_t w, uint32_t h, std::array<uint8_t, 4> pixel) {
  fw::RgbaImage image{{}, w, h};
  for (uint32_t i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), pixel.begin(), pixel.end());
  return image;
}

inline std::vector<fw::fake::EmittedEvent> events_named(const std::shared_ptr<fw::fake::FakeApp>& app,
                                                        const std::string& name) {
  std::vector<fw::fake::EmittedEvent> found;
  for (auto& event : app->events())
    if (event.event == name) found.push_back(event);
  return found;
}

// The window operations of one window, in order.
inline std::vector<std::string> ops(const std::shared_ptr<fw::fake::FakeApp>& app, const std::string& label) {
  return app->window_state(label)->ops;
}

}  // namespace kalvo::test

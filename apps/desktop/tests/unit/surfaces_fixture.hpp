#pragma once
// The shell app with its four windows, and a menu-bar icon put straight into TrayState.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "lib/shell/command_table.hpp"
#include "support/shell_fixture.hpp"
#include "tray/tray_state.hpp"

namespace kalvo::test {

// Longer than every bound a window waits for its page; the fake's clock only moves when told.
constexpr auto kPastEveryBound = std::chrono::seconds(10);

// A fake icon in TrayState as the set-up step leaves it, over the given base image.
inline std::shared_ptr<fw::fake::FakeTray::Record> install_tray(const std::shared_ptr<fw::fake::FakeApp>& app,
                                                                fw::RgbaImage base, bool autostart = false) {
  auto record = std::make_shared<fw::fake::FakeTray::Record>();
  auto guard = app->state<TrayState>().data.lock();
  *guard = TrayData{std::make_unique<fw::fake::FakeTray>(record),
                    std::move(base.rgba),
                    base.width,
                    base.height,
                    DesktopState{},
                    autostart,
                    false};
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

// The JSON a command resolved with; a rejection fails the test and gives its text.
inline Json value_of(const CommandResult& result) {
  if (!result.ok()) {
    ADD_FAILURE() << "rejected: " << result.error();
    return Json(result.error());
  }
  return result.value();
}

// A menu as lines: "id|text|on", "check id|text|checked", "sub text{child;...}", "---".
inline std::string menu_line(const fw::MenuNode& node) {
  if (auto* item = std::get_if<fw::MenuItem>(&node))
    return item->id + "|" + item->text + (item->enabled ? "|on" : "|off");
  if (auto* check = std::get_if<fw::MenuCheckItem>(&node))
    return "check " + check->id + "|" + check->text + (check->checked ? "|checked" : "|unchecked");
  if (auto* sub = std::get_if<fw::MenuSubmenu>(&node)) {
    std::string out = "sub " + sub->text + "{";
    for (const auto& child : sub->children) out += menu_line(child) + ";";
    return out + "}";
  }
  return "---";
}
inline std::vector<std::string> menu_picture(const fw::MenuSpec& menu) {
  std::vector<std::string> lines;
  for (const auto& node : menu) lines.push_back(menu_line(node));
  return lines;
}

// The window operations of one window, in order.
inline std::vector<std::string> ops(const std::shared_ptr<fw::fake::FakeApp>& app, const std::string& label) {
  return app->window_state(label)->ops;
}

}  // namespace kalvo::test

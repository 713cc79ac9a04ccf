#pragma once
// The menu-bar icon and what it last showed, behind one lock.
#include <memory>
#include <optional>

#include "desktop_state.hpp"
#include "framework/facilities.hpp"
#include "framework/poison_mutex.hpp"

namespace kalvo {

struct TrayData {
  std::unique_ptr<fw::TrayIcon> icon;
  std::vector<uint8_t> base_rgba;  // straight-alpha RGBA, never modified
  uint32_t width = 0;
  uint32_t height = 0;
  DesktopState last_state;
  bool last_autostart = false;
  bool dot = false;  // the red dot was on for last_state
};

// Empty until the set-up step creates the icon; never emptied after.
struct TrayState {
  PoisonMutex<std::optional<TrayData>> data;
};

}  // namespace kalvo

/*
 * Builds the definitions of the three small windows from one shared base, then adds each window's
 * own material, corner radius and focus or click behaviour. Each starts hidden, so placing and
 * showing it is left to the code that owns it.
 */
#include "window_defs.hpp"

namespace kalvo {

namespace {

fw::WindowDef small_window(const char* label, const char* url, fw::LogicalSize size) {
  fw::WindowDef w;
  w.label = label;
  w.url = url;
  w.title = "Kalvo";
  w.size = size;
  w.resizable = false;
  w.decorations = false;
  w.transparent = true;
  w.always_on_top = true;
  w.visible = false;
  w.skip_taskbar = true;
  return w;
}

}  // namespace

fw::WindowDef tray_panel_window() {
  // The starting height of 140 is the same as the lower bound that panel_resize clamps the tray
  // panel's height to.
  fw::WindowDef w = small_window("tray", "index.html?tray=1", {372, 140});
  w.material = fw::Material::Popover;
  w.corner_radius = 22;
  w.accept_first_mouse = true;
  w.click_outside_blurs = true;  // also on the desktop, where a click moves no focus
  return w;
}

fw::WindowDef toast_window() {
  fw::WindowDef w = small_window("toast", "index.html?toast=1", {392, 40});
  w.shadow = false;
  w.focusable = false;
  w.accept_first_mouse = true;
  return w;
}

fw::WindowDef quick_window() {
  fw::WindowDef w = small_window("quick", "index.html?quick=1", {680, 96});
  w.center = true;
  w.material = fw::Material::HudWindow;
  w.corner_radius = 24;
  return w;
}

}  // namespace kalvo

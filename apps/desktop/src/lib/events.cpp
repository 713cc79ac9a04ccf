/*
 * Broadcasts two shell events to every window: a tray action as an {action, id} object, and the
 * main window's visibility as a plain boolean.
 */
#include "events.hpp"

namespace kalvo {

fw::Status emit_tray_action(const fw::AppHandle& app, const std::string& action, const std::string& id) {
  Json payload;
  payload["action"] = action;
  payload["id"] = id;
  return app->emit("kalvo-tray-action", payload);
}

fw::Status emit_window_visible(const fw::AppHandle& app, bool visible) {
  return app->emit("kalvo-window-visible", visible);
}

}  // namespace kalvo

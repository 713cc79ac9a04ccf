/*
 * Broadcasts a tray action as an {action, id} object, and the main window's hiding as the
 * visibility event carrying false.
 */
#include "events.hpp"

namespace kalvo {

fw::Status emit_tray_action(const fw::AppHandle& app, const std::string& action, const std::string& id) {
  Json payload;
  payload["action"] = action;
  payload["id"] = id;
  return app->emit("kalvo-tray-action", payload);
}

fw::Status emit_window_hidden(const fw::AppHandle& app) { return app->emit("kalvo-window-visible", false); }

}  // namespace kalvo

#include "traffic_lights.hpp"

namespace kalvo {

CommandResult set_traffic_lights(const AppHandle& app, const fw::Invocation& call, bool visible) {
  if (call.webview_label != call.window_label) return Rejection{"current webview is not a WebviewWindow"};
  auto window = app->window(call.window_label);
  if (!window) return Rejection{"window not found"};
  // A window without such buttons reports success and is left as it was.
  if (auto shown = window->set_window_buttons_visible(visible); !shown.ok()) return Rejection{shown.error()};
  return resolved();
}

}  // namespace kalvo

#pragma once
// A window by label. Changes may be asked from any thread: the backend hands them to the
// event loop. Queries from another thread block until the loop answers. Every operation
// reports failure as an error text and never throws.
#include <chrono>
#include <optional>
#include <string>

#include "geometry.hpp"
#include "result.hpp"

namespace kalvo::fw {

enum class Material { None, Popover, HudWindow };

struct WindowDef {
  std::string label;
  std::string url;  // relative to the app's own origin, e.g. "index.html?tray=1"
  std::string title = "Kalvo";
  LogicalSize size{800, 600};
  std::optional<LogicalSize> min_size;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool shadow = true;
  bool focusable = true;
  bool visible = true;
  bool center = false;
  Material material = Material::None;
  double corner_radius = 0;
  bool accept_first_mouse = false;
  // A click anywhere outside the app's windows counts as the window losing the focus.
  bool click_outside_blurs = false;
  bool skip_taskbar = false;
  // Main window: the page fills the title-bar strip and the window buttons are drawn over it.
  bool overlay_title_bar = false;
  bool hidden_title = false;
  // Where a backend that draws the window buttons over the page puts them, logical points
  // from the top-left; the GTK backend leaves them to the window manager.
  std::optional<LogicalPosition> traffic_light_position;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  virtual Status show() = 0;
  virtual Status hide() = 0;
  // A hide asked by a page that has just drawn what the next show must find. The view may not
  // yet have handed that frame to the window, and a hidden view draws nothing: the window then
  // hides once the view has drawn, or after `bound`. A show meanwhile keeps it.
  virtual Status hide_once_drawn(std::chrono::milliseconds bound) = 0;
  virtual Status set_focus() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_size(LogicalSize size) = 0;
  virtual Status set_position(PhysicalPosition position) = 0;
  virtual Status center() = 0;
  virtual Status close() = 0;
  // The title-bar buttons this backend draws for the window, if any.
  virtual Status set_window_buttons_visible(bool visible) = 0;
  virtual Status start_dragging() = 0;
  virtual Status toggle_maximize() = 0;
  // 0 (see-through) to 1, where the desktop composites windows. A raise takes effect once the
  // window has drawn what it was given before, so it never shows an older frame.
  virtual Status set_opacity(double opacity) = 0;

  virtual std::optional<double> scale_factor() const = 0;
  virtual std::optional<bool> is_visible() const = 0;
  virtual std::optional<bool> is_focused() const = 0;
  virtual std::optional<PhysicalSize> outer_size() const = 0;
};

}  // namespace kalvo::fw

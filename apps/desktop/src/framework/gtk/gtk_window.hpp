#pragma once
// A window by label: a GtkWindow holding one WebKitWebView. Callable from any thread:
// changes asked off the main thread are posted to the loop, queries wait for its answer.
// Once the window is destroyed every change fails and every query answers empty.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "framework/window.hpp"
#include "main_dispatch.hpp"

namespace kalvo::fw::gtk {

inline constexpr const char* kWindowGone = "a janela já não existe";

// Holds a window at one size that the user cannot change.
void fix_window_size(GtkWindow* window, int width, int height);

class GtkWebWindow : public Window, public std::enable_shared_from_this<GtkWebWindow> {
 public:
  GtkWebWindow(std::string label, const WindowDef& def, std::shared_ptr<MainDispatch> dispatch);

  // Main thread only.
  void attach(GtkWidget* window, WebKitWebView* view);
  void detach();
  GtkWidget* widget() const { return window_; }
  WebKitWebView* view() const { return view_; }
  bool alive() const { return alive_.load(); }
  // The page's last primary press: moving the window needs its time and place.
  void remember_press(const GdkEventButton& event);
  // A hidden window's page can wait so that it does not compete with the main page's load:
  // it loads on load_page() or on the window's first show, whichever comes first.
  void defer_page(std::string url) { pending_url_ = std::move(url); }
  void load_page();

  const std::string& label() const override { return label_; }
  Status show() override;
  Status hide() override;
  Status hide_once_drawn(std::chrono::milliseconds bound) override;
  // Main thread only: ends the hide_once_drawn that `ticket` names, unless voided since.
  void finish_hide(unsigned ticket);
  Status set_focus() override;
  Status unminimize() override;
  Status set_size(LogicalSize size) override;
  Status set_position(PhysicalPosition position) override;
  Status center() override;
  Status close() override;
  Status set_window_buttons_visible(bool visible) override;
  Status start_dragging() override;
  Status toggle_maximize() override;
  Status set_opacity(double opacity) override;
  std::optional<double> scale_factor() const override;
  std::optional<bool> is_visible() const override;
  std::optional<bool> is_focused() const override;
  std::optional<PhysicalSize> outer_size() const override;

 private:
  Status change(std::function<Status(GtkWindow*)> op);
  template <typename T>
  std::optional<T> ask(std::function<std::optional<T>(GtkWindow*)> fn) const {
    if (!alive()) return std::nullopt;
    return dispatch_->query<T>([self = shared_from_this(), fn = std::move(fn)]() -> std::optional<T> {
      if (!self->window_) return std::nullopt;
      return fn(GTK_WINDOW(self->window_));
    });
  }
  Status place_centered(GtkWindow* window);
  void cancel_raise();
  void finish_raise();
  void cancel_hide();

  std::string label_;
  bool resizable_;
  int fixed_width_, fixed_height_;  // main thread only: the size a fixed window was last given
  std::shared_ptr<MainDispatch> dispatch_;
  std::atomic<bool> alive_{false};
  GtkWidget* window_ = nullptr;  // main thread only, like everything below
  WebKitWebView* view_ = nullptr;
  std::string pending_url_;
  // When the view last drew, and a hide waiting for its next draw or for its bound.
  gint64 drawn_at_ = 0;
  gulong draw_handler_ = 0;
  gulong hide_draw_handler_ = 0;
  unsigned hide_ticket_ = 0;
  // An opacity raise waiting for the window's next paint.
  GdkFrameClock* raise_clock_ = nullptr;
  gulong raise_handler_ = 0;
  double raise_to_ = 1;
  struct Press {
    guint button = 0;
    gint x_root = 0, y_root = 0;
    guint32 time = 0;
  } press_;
};

}  // namespace kalvo::fw::gtk

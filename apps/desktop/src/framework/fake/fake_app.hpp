#pragma once
// A backend for unit tests: records every window operation, event, tray and notification it
// is given, answers queries from values the test sets, and runs "main-thread" work inline.
// It refuses what the GTK backend refuses; runtime tasks wait until the test runs them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/backend.hpp"

namespace kalvo::fw::fake {

struct FakeWindowState {
  WindowDef def;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool closed = false;
  bool buttons_visible = true;
  double opacity = 1;
  std::optional<LogicalSize> size;
  std::optional<PhysicalPosition> position;
  double scale = 1.0;
  bool scale_fails = false;
  std::set<std::string> listens;  // the events its page listens to
  bool pressed = false;           // a mouse button is down on it, which a drag needs
  std::string fail_with;          // when set, every change fails with this text
  std::vector<std::string> ops;
  std::shared_ptr<std::vector<std::string>> journal;  // the app's, where each op is also written
};

class FakeWindow : public Window {
 public:
  FakeWindow(std::string label, std::shared_ptr<std::mutex> mutex, std::shared_ptr<FakeWindowState> state)
      : label_(std::move(label)), mutex_(std::move(mutex)), s_(std::move(state)) {}
  const std::string& label() const override { return label_; }
  Status show() override;
  Status hide() override;
  Status hide_once_drawn(std::chrono::milliseconds) override { return hide(); }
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
  Status change(const std::string& op, const std::function<void(FakeWindowState&)>& effect = {});
  std::string label_;
  std::shared_ptr<std::mutex> mutex_;
  std::shared_ptr<FakeWindowState> s_;
};

struct EmittedEvent {
  std::string target;  // empty: all windows
  std::string event;
  Json payload;
  bool reached = true;  // some window listened (or held it for its starting page)
};

class FakeTray : public TrayIcon {
 public:
  struct Record {
    TrayDef def;
    std::vector<RgbaImage> images;
    std::vector<std::string> tooltips;
    std::vector<MenuSpec> menus;
  };
  explicit FakeTray(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  Status set_image(const RgbaImage& image) override;
  Status set_tooltip(const std::string& text) override;
  Status set_menu(const MenuSpec& menu) override;

 private:
  std::shared_ptr<Record> record_;
};

class FakeApp : public App {
 public:
  FakeApp();
  explicit FakeApp(std::vector<std::string> launch_args);

  // App
  std::shared_ptr<Window> window(const std::string& label) override;
  Result<std::shared_ptr<Window>> create_window(const WindowDef& def) override;
  using App::emit;
  Status emit(const EventName& event, const Json& payload, HeldEventHooks hooks) override;
  Status emit_to(const std::string& label, const EventName& event, const Json& payload) override;
  void wait_for_pages(size_t limit) override;
  void run_on_main(std::function<void()> task) override { task(); }
  bool on_main_thread() const override { return true; }
  void spawn(std::function<void()> task) override;
  // On the test's clock, which only advance() moves.
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  bool request_exit(int code) override;
  std::optional<PhysicalPosition> cursor_position() override { return cursor; }
  std::optional<Monitor> monitor_from_point(PhysicalPosition point) override;
  std::optional<Monitor> primary_monitor() override;

  // Facilities
  Result<std::unique_ptr<TrayIcon>> create_tray(TrayDef def) override;
  Status register_quick_shortcut() override;
  Status show_notification(const std::string& title, const std::string& body) override;
  Status set_autostart(bool enabled) override;
  Result<bool> autostart_enabled() override;
  Status open_url(const std::string& url) override;

  // What the test sets.
  std::optional<PhysicalPosition> cursor;
  std::vector<Monitor> monitors;          // the first is the primary one
  std::set<std::string> failing_windows;  // create_window fails for these labels
  std::string tray_failure;               // create_tray fails with this text
  std::string shortcut_failure;
  std::string notification_failure;
  std::string emit_failure;     // every emit fails with this text
  bool pages_starting = false;  // emits no page listens to are held, as by pages still starting
  std::optional<std::string> autostart_failure;
  bool exit_deliverable = true;
  bool autostart_on = false;

  // What the test reads.
  std::shared_ptr<FakeWindowState> window_state(const std::string& label);
  std::vector<EmittedEvent> events() const;
  void clear_events();
  std::shared_ptr<FakeTray::Record> tray() const { return tray_; }
  std::vector<std::pair<std::string, std::string>> notifications() const;
  std::vector<std::string> opened_urls() const;
  std::optional<int> exit_code() const;
  bool shortcut_registered() const;
  // Every facility call, window creation and window change, in order ("create tray", "tray",
  // "main show", "shortcut", "autostart?").
  std::vector<std::string> journal() const;
  // From now on the pages run no event until catch_up(): what is sent waits, in bytes as the
  // senders' limit counts them.
  void pages_stall();
  void catch_up();
  // The most bytes the stalled pages had waiting at any time.
  size_t most_unread() const;
  // A sender is held in wait_for_pages by the stalled pages.
  bool sender_waiting() const;
  // Ends the holding: the pages take what they held, or drop it.
  void release_held(bool taken);
  // The window's page listens to these events from now on.
  void listen(const std::string& label, const std::set<std::string>& events);
  // Runs the runtime tasks spawned so far, and those they spawn; how many ran.
  size_t run_spawned();
  // Moves the test's clock on by `by`, running in order of their time the timers that come due,
  // those they set included; how many ran.
  size_t advance(std::chrono::milliseconds by);

 private:
  std::shared_ptr<std::mutex> mutex_;
  void note(const std::string& entry);
  std::map<std::string, std::shared_ptr<FakeWindowState>> windows_;
  std::shared_ptr<std::vector<std::string>> journal_ = std::make_shared<std::vector<std::string>>();
  std::vector<EmittedEvent> events_;
  std::vector<HeldEventHooks> held_;
  std::condition_variable_any pages_caught_up_;
  bool pages_stalled_ = false;
  size_t unread_bytes_ = 0;
  size_t most_unread_ = 0;
  int waiting_senders_ = 0;
  std::deque<std::function<void()>> spawned_;
  std::chrono::milliseconds clock_{0};
  std::multimap<std::chrono::milliseconds, std::function<void()>> timers_;  // by due time, then in order set
  std::shared_ptr<FakeTray::Record> tray_;
  std::vector<std::pair<std::string, std::string>> notifications_;
  std::vector<std::string> urls_;
  std::optional<int> exit_code_;
  bool shortcut_ = false;
};

}  // namespace kalvo::fw::fake

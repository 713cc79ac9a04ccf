#pragma once
// The app on GTK: windows by label, page calls and events, main-thread dispatch, the
// runtime, monitors and the facilities. Built and run by the GTK backend.
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "event_delivery.hpp"
#include "framework/app.hpp"
#include "framework/backend.hpp"
#include "framework/context.hpp"
#include "framework/held_events.hpp"
#include "framework/subscriptions.hpp"
#include "gtk_window.hpp"
#include "main_dispatch.hpp"
#include "web_process_ends.hpp"
#include "window_builder.hpp"
#include "worker_pool.hpp"

namespace kalvo::fw::gtk {

class GtkApp : public App, public std::enable_shared_from_this<GtkApp> {
 public:
  // On the main thread, after GTK is initialised.
  GtkApp(Context context, Handlers handlers, BuildOptions options);
  ~GtkApp() override;
  void start_web();  // after the states are in and the app is owned by a shared pointer
  int run();

  std::shared_ptr<Window> window(const std::string& label) override;
  Result<std::shared_ptr<Window>> create_window(const WindowDef& def) override;
  using App::emit;
  Status emit(const EventName& event, const Json& payload, HeldEventHooks hooks) override;
  Status emit_to(const std::string& label, const EventName& event, const Json& payload) override;
  void wait_for_pages(size_t limit) override { events_.wait_below(limit); }
  void run_on_main(std::function<void()> task) override;
  bool on_main_thread() const override { return dispatch_->on_main(); }
  void spawn(std::function<void()> task) override;
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  bool request_exit(int code) override;
  std::optional<PhysicalPosition> cursor_position() override;
  std::optional<Monitor> monitor_from_point(PhysicalPosition point) override;
  std::optional<Monitor> primary_monitor() override;

  Result<std::unique_ptr<TrayIcon>> create_tray(TrayDef def) override;
  Status register_quick_shortcut() override;
  Status show_notification(const std::string& title, const std::string& body) override;
  Status set_autostart(bool enabled) override;
  Result<bool> autostart_enabled() override;
  Status open_url(const std::string& url) override;

 private:
  std::shared_ptr<GtkWebWindow> find(const std::string& label) const;
  // The configuration's main window, the one the app names as its own.
  const std::string& main_label() const { return context_.config.main_window.label; }
  Result<std::shared_ptr<Window>> create_on_main(const WindowDef& def);
  WindowHooks make_hooks();
  void on_page_call(const std::string& label, WebKitWebView* view, JSCValue* value, WebKitScriptMessageReply* reply);
  void on_destroyed(const std::string& label);
  void window_event(const std::string& label, WindowEvent::Kind kind, bool* prevent);
  void run_event(RunEvent::Kind kind);
  Status on_main_status(std::function<Status()> fn);
  void start_loop();
  void load_deferred_pages();
  // Events held for a starting page: how long after its load, how long after its first listener.
  void finish_holding_after(const std::string& label, guint delay_ms);
  void finish_holding(const std::string& label, unsigned number);
  void run_hooks(HeldEvents::Release hooks);
  // The views that share the web process each tell of its end; they are answered together.
  void on_web_process_ended(const std::string& label, WebKitWebProcessTerminationReason reason);
  void after_web_process_end();
  void reload_pages(std::set<std::string> labels);

  Context context_;
  Handlers handlers_;
  BuildOptions options_;
  std::string token_;
  std::shared_ptr<MainDispatch> dispatch_;
  WorkerPool pool_;
  // One thread of its own for the notification daemon's D-Bus calls: a slow daemon delays
  // only the notifications after it, never a window or another task.
  WorkerPool notifier_{1};
  Subscriptions subscriptions_;
  EventDelivery events_;
  HeldEvents held_;
  WebKitWebContext* web_ = nullptr;
  std::shared_ptr<const WindowHooks> hooks_;
  bool main_loaded_ = false;  // main thread only: the main page's first load has finished
  // Main thread only: the web process's ends; the views that told of the latest, those left
  // without their pages while the ends come too often, those to reload once the main page has.
  WebProcessEnds web_ends_;
  std::set<std::string> ended_views_;
  std::set<std::string> stalled_;
  std::set<std::string> reload_after_main_;
  std::optional<WebKitWebProcessTerminationReason> end_reason_;  // while the views' word is gathered
  GMainLoop* loop_ = nullptr;
  std::atomic<int> exit_code_{0};
  std::atomic<bool> loop_running_{false};
  mutable std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<GtkWebWindow>> windows_;
};

}  // namespace kalvo::fw::gtk

#pragma once
// What the shell is written against: one application with managed state, windows by
// label, events to pages, main-thread dispatch, a small runtime, monitors and facilities.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event_name.hpp"
#include "facilities.hpp"
#include "geometry.hpp"
#include "invocation.hpp"
#include "json.hpp"
#include "result.hpp"
#include "state_store.hpp"
#include "window.hpp"

namespace kalvo::fw {

class App;
using AppHandle = std::shared_ptr<App>;

struct WindowEvent {
  enum class Kind { CloseRequested, Focused, Blurred, Other };
  std::string label;
  Kind kind = Kind::Other;
  bool prevent_close = false;  // set by the handler of a CloseRequested event
};

struct RunEvent {
  enum class Kind { Ready, ExitRequested, Exit, Reopen, Other };
  Kind kind = Kind::Other;
  bool has_visible_windows = false;  // for Reopen
};

struct Handlers {
  // Returns false when no command of that name exists (the framework then answers
  // "Command <name> not found").
  std::function<bool(const AppHandle&, Invocation&)> command;
  std::function<void(const AppHandle&, WindowEvent&)> window_event;
  std::function<void(const AppHandle&)> setup;
  std::function<void(const AppHandle&, const RunEvent&)> run_event;
  std::function<void(const AppHandle&, ShortcutState)> shortcut;
};

// What becomes of an event sent to pages, some maybe still starting: run on the main thread.
struct HeldEventHooks {
  std::function<void()> delivered;  // a page took it, at once or once it listened (run once)
  std::function<void()> lost;       // every page that held it dropped it, and none had taken it
};

// One event's size as `App::wait_for_pages` counts it: its name and its payload's text.
inline size_t event_size(const std::string& event, const Json& payload) {
  return event.size() + (payload.is_string() ? payload.get_ref<const std::string&>().size() : payload.dump().size());
}

class App : public Facilities {
 public:
  ~App() override = default;

  StateStore& states() { return states_; }
  template <typename T>
  T& state() {
    return states_.get<T>();
  }

  const std::vector<std::string>& args() const { return args_; }

  virtual std::shared_ptr<Window> window(const std::string& label) = 0;
  virtual Result<std::shared_ptr<Window>> create_window(const WindowDef& def) = 0;

  // Events to pages; sent only to windows whose pages listen to the event. A page that has not
  // yet confirmed its first listener holds the events sent meanwhile and, once it listens,
  // takes in order those it listens to. Fails when no window listens or holds.
  Status emit(const EventName& event, const Json& payload) { return emit(event, payload, {}); }
  virtual Status emit(const EventName& event, const Json& payload, HeldEventHooks hooks) = 0;
  virtual Status emit_to(const std::string& label, const EventName& event, const Json& payload) = 0;
  // Blocks a thread other than the main one while the events sent and not yet run by their
  // pages take more than `limit` bytes, so that a fast sender waits for the pages instead of
  // growing the app. Returns at once on the main thread and once the loop has ended.
  virtual void wait_for_pages(size_t limit) = 0;

  // Runs on the event loop's thread, in order. Inline when already there.
  virtual void run_on_main(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  // The runtime: a small pool of worker threads for runtime commands and facility tasks.
  virtual void spawn(std::function<void()> task) = 0;
  // Runs `task` on the event loop's thread once `delay` has passed, on the loop's own timer, so
  // no thread waits meanwhile. From any thread.
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Asks the event loop to end with a code; false when the request cannot be delivered.
  virtual bool request_exit(int code) = 0;

  virtual std::optional<PhysicalPosition> cursor_position() = 0;
  virtual std::optional<Monitor> monitor_from_point(PhysicalPosition point) = 0;
  virtual std::optional<Monitor> primary_monitor() = 0;

 protected:
  StateStore states_;
  std::vector<std::string> args_;
};

}  // namespace kalvo::fw

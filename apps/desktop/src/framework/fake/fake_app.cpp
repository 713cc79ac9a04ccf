/*
 * Backs the fake app and its windows with one shared mutex and shared state: each FakeWindow
 * handle from window() points at the FakeWindowState held in windows_, so a test reads through
 * window_state() what the shell changed. Window changes, creations and some facility calls go into
 * one journal, and emits go into events_. While pages_starting, unheard emits keep their hooks
 * until release_held. Spawned tasks and timers wait in queues until run_spawned or advance runs
 * them, with the mutex released during each task so it can queue more. pages_stall and catch_up
 * drive the byte count that wait_for_pages blocks on.
 */
#include "fake_app.hpp"

#include <algorithm>

namespace kalvo::fw::fake {

// Every change goes through here under the shared lock. A closed window fails before fail_with is
// checked, and a failed change is neither recorded nor applied. The op goes to the window's own
// ops and to the app journal as label plus op, e.g. "main show".
Status FakeWindow::change(const std::string& op, const std::function<void(FakeWindowState&)>& effect) {
  std::lock_guard lock(*mutex_);
  if (s_->closed) return Error{"window closed"};
  if (!s_->fail_with.empty()) return Error{s_->fail_with};
  s_->ops.push_back(op);
  if (s_->journal) s_->journal->push_back(label_ + " " + op);
  if (effect) effect(*s_);
  return ok();
}

Status FakeWindow::show() {
  return change("show", [](FakeWindowState& s) { s.visible = true; });
}
Status FakeWindow::hide() {
  // Hiding also drops focus, so is_focused reads false until set_focus runs again.
  return change("hide", [](FakeWindowState& s) { s.visible = s.focused = false; });
}
// As in GTK: a window that takes no focus is left as it is, and that is no failure.
Status FakeWindow::set_focus() {
  return change("focus", [](FakeWindowState& s) { s.focused = s.def.focusable; });
}
Status FakeWindow::unminimize() {
  return change("unminimize", [](FakeWindowState& s) { s.minimized = false; });
}
Status FakeWindow::set_size(LogicalSize size) {
  return change("size", [size](FakeWindowState& s) { s.size = size; });
}
Status FakeWindow::set_position(PhysicalPosition position) {
  return change("position", [position](FakeWindowState& s) { s.position = position; });
}
Status FakeWindow::center() { return change("center"); }
Status FakeWindow::close() {
  // After this, every later change fails with "window closed" and the queries return nullopt.
  return change("close", [](FakeWindowState& s) { s.closed = true, s.visible = false; });
}
Status FakeWindow::set_window_buttons_visible(bool visible) {
  return change(visible ? "buttons-shown" : "buttons-hidden",
                [visible](FakeWindowState& s) { s.buttons_visible = visible; });
}
Status FakeWindow::start_dragging() {
  {
    std::lock_guard lock(*mutex_);
    // A closed window skips this check, so it fails in change() with "window closed" and not with
    // the missing-press text.
    if (!s_->closed && !s_->pressed) return Error{"sem clique para arrastar"};
  }
  return change("drag");
}
Status FakeWindow::toggle_maximize() { return change("toggle-maximize"); }
Status FakeWindow::set_opacity(double opacity) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(opacity >= 0 && opacity <= 1)) return Error{"opacidade inválida"};
  // Any opacity below 1 is journalled as "dim" and exactly 1 as "opaque".
  return change(opacity < 1 ? "dim" : "opaque", [opacity](FakeWindowState& s) { s.opacity = opacity; });
}

std::optional<double> FakeWindow::scale_factor() const {
  std::lock_guard lock(*mutex_);
  // scale_fails lets a test make the scale query fail on an open window.
  if (s_->scale_fails || s_->closed) return std::nullopt;
  return s_->scale;
}
std::optional<bool> FakeWindow::is_visible() const {
  std::lock_guard lock(*mutex_);
  if (s_->closed) return std::nullopt;
  return s_->visible;
}
std::optional<bool> FakeWindow::is_focused() const {
  std::lock_guard lock(*mutex_);
  if (s_->closed) return std::nullopt;
  return s_->focused;
}
std::optional<PhysicalSize> FakeWindow::outer_size() const {
  std::lock_guard lock(*mutex_);
  // Uses the last set_size if any, otherwise the size from the definition. For example, 800x600 at
  // scale 1.5 gives 1200x900, and fractions are truncated by the cast.
  LogicalSize size = s_->size.value_or(s_->def.size);
  return PhysicalSize{static_cast<uint32_t>(size.width * s_->scale), static_cast<uint32_t>(size.height * s_->scale)};
}

Status FakeTray::set_image(const RgbaImage& image) {
  // Each setter appends to the Record shared with FakeApp::tray(), so the test sees calls made
  // after the icon was handed to the shell.
  record_->images.push_back(image);
  return ok();
}
Status FakeTray::set_tooltip(const std::string& text) {
  record_->tooltips.push_back(text);
  return ok();
}
Status FakeTray::set_menu(const MenuSpec& menu) {
  record_->menus.push_back(menu);
  return ok();
}

FakeApp::FakeApp() : FakeApp(std::vector<std::string>{"/usr/bin/kalvo"}) {}

FakeApp::FakeApp(std::vector<std::string> launch_args) : mutex_(std::make_shared<std::mutex>()) {
  args_ = std::move(launch_args);
  // One 1920x1080 monitor at the origin with scale 1, which primary_monitor returns unless the
  // test changes monitors.
  monitors.push_back(Monitor{{0, 0}, {1920, 1080}, 1.0});
}

std::shared_ptr<Window> FakeApp::window(const std::string& label) {
  std::lock_guard lock(*mutex_);
  auto it = windows_.find(label);
  // Each call makes a new handle over the same state. Unknown and closed labels both give nullptr.
  if (it == windows_.end() || it->second->closed) return nullptr;
  return std::make_shared<FakeWindow>(label, mutex_, it->second);
}

Result<std::shared_ptr<Window>> FakeApp::create_window(const WindowDef& def) {
  {
    std::lock_guard lock(*mutex_);
    // Journalled before any check, so failed creations show in the journal too.
    journal_->push_back("create " + def.label);
    if (failing_windows.count(def.label)) return Error{"failed to create window " + def.label};
    if (def.label.empty()) return Error{"etiqueta de janela vazia"};
    auto existing = windows_.find(def.label);
    // A closed window's label may be reused: its state is replaced by a fresh one.
    if (existing != windows_.end() && !existing->second->closed)
      return Error{"já existe uma janela com a etiqueta " + def.label};
    auto state = std::make_shared<FakeWindowState>();
    state->def = def;
    state->journal = journal_;
    state->visible = def.visible;
    windows_[def.label] = state;
  }
  // Called after the lock is released, because window() takes the same non-recursive mutex.
  return window(def.label);
}

Status FakeApp::emit(const EventName& event, const Json& payload, HeldEventHooks hooks) {
  // A forced failure returns before anything is recorded or held.
  if (!emit_failure.empty()) return Error{emit_failure};
  bool listened = false;
  {
    std::lock_guard lock(*mutex_);
    for (const auto& [label, window] : windows_)
      listened = listened || (!window->closed && window->listens.count(event.text()));
    // Recorded as reached when some open window listens, or when pages_starting would hold the
    // event.
    events_.push_back({"", event.text(), payload, listened || pages_starting});
    if (pages_stalled_) {
      // Only while stalled does the unread count grow, and most_unread_ keeps its peak for
      // most_unread().
      unread_bytes_ += event_size(event.text(), payload);
      most_unread_ = std::max(most_unread_, unread_bytes_);
    }
    // The hooks are moved only in this case. The delivered call below runs only when listened, so
    // it never reads moved-from hooks.
    if (pages_starting && !listened) held_.push_back(std::move(hooks));
  }
  if (listened) {
    if (hooks.delivered) hooks.delivered();  // NOLINT(bugprone-use-after-move): moved only when unheard
    return ok();
  }
  // Unheard while pages start counts as success, since the hooks now wait for release_held.
  return pages_starting ? ok() : Status(Error{nobody_listens_text(event)});
}

void FakeApp::wait_for_pages(size_t limit) {
  std::unique_lock lock(*mutex_);
  ++waiting_senders_;
  // Blocks until catch_up brings the unread bytes to zero, or while they are at or under limit.
  // The counter lets sender_waiting report the blocked sender.
  pages_caught_up_.wait(lock, [&] { return unread_bytes_ <= limit; });
  --waiting_senders_;
}

size_t FakeApp::most_unread() const {
  std::lock_guard lock(*mutex_);
  return most_unread_;
}

bool FakeApp::sender_waiting() const {
  std::lock_guard lock(*mutex_);
  return waiting_senders_ > 0 && unread_bytes_ > 0;
}

void FakeApp::pages_stall() {
  std::lock_guard lock(*mutex_);
  pages_stalled_ = true;
}

void FakeApp::catch_up() {
  {
    std::lock_guard lock(*mutex_);
    pages_stalled_ = false;
    // Resetting to zero wakes every waiter, whatever its limit. The notify comes after the unlock
    // so waiters can take the lock at once.
    unread_bytes_ = 0;
  }
  pages_caught_up_.notify_all();
}

void FakeApp::release_held(bool taken) {
  std::vector<HeldEventHooks> held;
  {
    std::lock_guard lock(*mutex_);
    // Swapped out under the lock and run outside it, so a hook may emit again. Empty hooks are
    // skipped.
    held.swap(held_);
  }
  for (const auto& hooks : held)
    if (const auto& hook = taken ? hooks.delivered : hooks.lost) hook();
}
// Unlike emit, a targeted emit is never held: it reaches only an open window with that label that
// listens to the event, and fails otherwise.
Status FakeApp::emit_to(const std::string& label, const EventName& event, const Json& payload) {
  if (!emit_failure.empty()) return Error{emit_failure};
  std::lock_guard lock(*mutex_);
  auto it = windows_.find(label);
  bool reached = it != windows_.end() && !it->second->closed && it->second->listens.count(event.text());
  events_.push_back({label, event.text(), payload, reached});
  if (!reached) return Error{nobody_listens_text(event)};
  return ok();
}

void FakeApp::listen(const std::string& label, const std::set<std::string>& events) {
  std::lock_guard lock(*mutex_);
  auto it = windows_.find(label);
  // Unknown labels are ignored, and the events add to those already listened to.
  if (it != windows_.end()) it->second->listens.insert(events.begin(), events.end());
}

void FakeApp::spawn(std::function<void()> task) {
  std::lock_guard lock(*mutex_);
  spawned_.push_back(std::move(task));
}

size_t FakeApp::run_spawned() {
  size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(*mutex_);
      if (spawned_.empty()) return ran;
      // Tasks are taken one at a time with the lock released while each runs. A task that spawns
      // more extends this same run, and the count includes those.
      task = std::move(spawned_.front());
      spawned_.pop_front();
    }
    task();
    ++ran;
  }
}

void FakeApp::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  std::lock_guard lock(*mutex_);
  // A negative delay is clamped to zero, so the task is due at the current clock. For equal due
  // times the multimap keeps the order of setting.
  timers_.emplace(clock_ + std::max(delay, std::chrono::milliseconds(0)), std::move(task));
}

size_t FakeApp::advance(std::chrono::milliseconds by) {
  size_t ran = 0;
  std::unique_lock lock(*mutex_);
  const auto until = clock_ + by;
  while (!timers_.empty() && timers_.begin()->first <= until) {
    auto due = timers_.begin();
    // The clock is moved to each timer's due time before it runs, so a run_after inside it counts
    // from that time. For example, advance(100) runs a timer due at 50, and the timer it sets 30
    // later (due at 80) runs in the same call.
    clock_ = due->first;
    auto task = std::move(due->second);
    timers_.erase(due);
    lock.unlock();
    task();
    ++ran;
    lock.lock();
  }
  // Even with no timer due, the clock ends at the full target.
  clock_ = until;
  return ran;
}

bool FakeApp::request_exit(int code) {
  std::lock_guard lock(*mutex_);
  // When exit is not deliverable, the exit code stays as it was.
  if (!exit_deliverable) return false;
  exit_code_ = code;
  return true;
}

std::optional<Monitor> FakeApp::monitor_from_point(PhysicalPosition point) {
  // Half-open bounds, widened to 64 bits so position plus width cannot overflow. A monitor at 0,0
  // sized 1920x1080 holds 1919,1079 but not 1920,0. The first match wins.
  for (const auto& m : monitors)
    if (point.x >= m.position.x && point.y >= m.position.y &&
        point.x < m.position.x + static_cast<int64_t>(m.size.width) &&
        point.y < m.position.y + static_cast<int64_t>(m.size.height))
      return m;
  return std::nullopt;
}
std::optional<Monitor> FakeApp::primary_monitor() {
  if (monitors.empty()) return std::nullopt;
  return monitors.front();
}

void FakeApp::note(const std::string& entry) {
  std::lock_guard lock(*mutex_);
  journal_->push_back(entry);
}

std::vector<std::string> FakeApp::journal() const {
  std::lock_guard lock(*mutex_);
  return *journal_;
}

Result<std::unique_ptr<TrayIcon>> FakeApp::create_tray(TrayDef def) {
  // Journalled before the failure check, so a refused tray still appears as "tray".
  note("tray");
  if (!tray_failure.empty()) return Error{tray_failure};
  auto record = std::make_shared<FakeTray::Record>();
  record->def = std::move(def);
  // A second tray replaces the record that tray() returns.
  tray_ = record;
  return std::unique_ptr<TrayIcon>(std::make_unique<FakeTray>(record));
}
Status FakeApp::register_quick_shortcut() {
  note("shortcut");
  if (!shortcut_failure.empty()) return Error{shortcut_failure};
  shortcut_ = true;
  return ok();
}
Status FakeApp::show_notification(const std::string& title, const std::string& body) {
  // Checked before locking and never journalled, so a failed notification leaves no trace.
  if (!notification_failure.empty()) return Error{notification_failure};
  std::lock_guard lock(*mutex_);
  notifications_.emplace_back(title, body);
  return ok();
}
Status FakeApp::set_autostart(bool enabled) {
  // Neither success nor failure here is journalled, unlike the query below.
  if (autostart_failure) return Error{*autostart_failure};
  autostart_on = enabled;
  return ok();
}
Result<bool> FakeApp::autostart_enabled() {
  note("autostart?");
  if (autostart_failure) return Error{*autostart_failure};
  return autostart_on;
}
Status FakeApp::open_url(const std::string& url) {
  std::lock_guard lock(*mutex_);
  urls_.push_back(url);
  return ok();
}

std::shared_ptr<FakeWindowState> FakeApp::window_state(const std::string& label) {
  std::lock_guard lock(*mutex_);
  auto it = windows_.find(label);
  // Unlike window(), this also returns a closed window's state so a test can inspect it.
  return it == windows_.end() ? nullptr : it->second;
}
std::vector<EmittedEvent> FakeApp::events() const {
  std::lock_guard lock(*mutex_);
  return events_;
}
void FakeApp::clear_events() {
  std::lock_guard lock(*mutex_);
  events_.clear();
}
std::vector<std::pair<std::string, std::string>> FakeApp::notifications() const {
  std::lock_guard lock(*mutex_);
  return notifications_;
}
std::vector<std::string> FakeApp::opened_urls() const {
  std::lock_guard lock(*mutex_);
  return urls_;
}
std::optional<int> FakeApp::exit_code() const {
  std::lock_guard lock(*mutex_);
  return exit_code_;
}
bool FakeApp::shortcut_registered() const { return shortcut_; }

}  // namespace kalvo::fw::fake

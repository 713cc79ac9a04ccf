/*
 * Runs the app on the GTK main loop: it owns the windows by label, checks and routes the pages'
 * calls, and delivers events either into HeldEvents or into EventDelivery. Framework calls from
 * other threads are marshalled to the main thread through MainDispatch queries; a query with no
 * answer becomes a no-loop error. When the web process ends, the views it served are gathered and
 * reloaded, main page first, or the main page shows a gone notice. run() posts start_loop, runs
 * the loop until a quit or a signal, then closes the dispatch, sends the Exit event and stops the
 * worker pools.
 */
#include "gtk_app.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "bench_marks.hpp"
#include "facilities_gtk.hpp"
#include "framework/debug_log.hpp"
#include "framework/error_line.hpp"
#include "framework/router.hpp"
#include "lost_display.hpp"
#include "main_thread_tray.hpp"
#include "monitors.hpp"
#include "page_gone.hpp"
#include "page_reply.hpp"
#include "page_rules.hpp"
#include "web_context.hpp"

namespace kalvo::fw::gtk {

namespace {

// Returned when a main-thread query got no answer.
constexpr const char* kNoLoop = "o ciclo principal não respondeu";
constexpr const char* kForeignSender = "origem não autorizada";
// A starting page keeps what is sent to it until this long after its load...
constexpr guint kHoldAfterLoadMs = 5000;
// ...and this long after its first listener, for the listeners it confirms right after.
constexpr guint kHoldAfterListenMs = 100;
// How long the views that shared an ended web process take to tell of it, one after the other.
constexpr auto kEndsGathered = std::chrono::milliseconds(250);

// 128 random bits: four 32-bit draws, each written as eight hex digits, giving 32 characters.
std::string random_token() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", device());
    token += part;
  }
  return token;
}

std::optional<Json> message_json(JSCValue* value) {
  char* text = jsc_value_to_json(value, 0);
  if (!text) return std::nullopt;
  // Parsing without exceptions marks bad input as discarded instead of throwing.
  Json parsed = Json::parse(text, nullptr, false);
  g_free(text);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

const char* end_reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "excedeu o limite de memória";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "terminado a pedido";
    default: return "falhou ou foi morto";
  }
}

// What an emit answers; one that reaches nobody is also told to a developer who asks.
Status emitted(bool reached, const EventName& event, const std::string& target = "") {
  // Reached means held for a loading page or queued for a listening one.
  if (reached) return ok();
  debug_line("emit", event.text() + (target.empty() ? "" : " para " + target) + ": ninguém o ouve");
  return Error{nobody_listens_text(event)};
}

}  // namespace

GtkApp::GtkApp(Context context, Handlers handlers, BuildOptions options)
    : context_(std::move(context)),
      handlers_(std::move(handlers)),
      options_(std::move(options)),
      token_(random_token()),
      dispatch_(std::make_shared<MainDispatch>()),
      events_(dispatch_, [this](const std::string& label) -> WebKitWebView* {
        // find skips windows no longer alive, so events to them are released undelivered.
        auto window = find(label);
        return window ? window->view() : nullptr;
      }) {
  args_ = options_.args;
  loop_ = g_main_loop_new(nullptr, FALSE);
}

GtkApp::~GtkApp() {
  // The workers stop before the loop and web context they may use are released.
  pool_.stop();
  notifier_.stop();
  if (loop_) g_main_loop_unref(loop_);
  if (web_) g_object_unref(web_);
}

void GtkApp::start_web() {
  std::weak_ptr<GtkApp> weak = weak_from_this();
  // A page's first listener shortens its hold to kHoldAfterListenMs, timed from that moment.
  subscriptions_.on_listen([weak](const std::string& label) {
    auto self = weak.lock();
    if (self && self->held_.first_listener(label)) self->finish_holding_after(label, kHoldAfterListenMs);
  });
  hooks_ = std::make_shared<const WindowHooks>(make_hooks());
  web_ = make_web_context({context_.config.identifier, context_.config.product_name, context_.config.version,
                           context_.assets, options_.automation, [weak]() -> WebKitWebView* {
                             auto self = weak.lock();
                             auto main = self ? self->find(self->main_label()) : nullptr;
                             return main ? main->view() : nullptr;
                           }});
}

WindowHooks GtkApp::make_hooks() {
  std::weak_ptr<GtkApp> weak = weak_from_this();
  WindowHooks hooks;
  // Every hook holds only a weak reference, so a hook fired after the app is gone does nothing.
  hooks.message = [weak](const std::string& label, WebKitWebView* view, JSCValue* value,
                         WebKitScriptMessageReply* reply) {
    if (auto self = weak.lock()) self->on_page_call(label, view, value, reply);
  };
  hooks.load_started = [weak](const std::string& label) {
    if (auto self = weak.lock()) {
      // A new load starts clean: the old page's listeners and queued events go, and holding starts
      // again for the new page.
      self->subscriptions_.clear(label);
      self->events_.drop(label);
      self->held_.start(label);
    }
  };
  hooks.load_finished = [weak](const std::string& label) {
    auto self = weak.lock();
    if (!self) return;
    self->finish_holding_after(label, kHoldAfterLoadMs);  // a failed load finishes too
    if (label != self->main_label()) return;
    // Pages waiting on the main page's reload are reloaded once it has loaded.
    if (!self->reload_after_main_.empty()) self->reload_pages(std::exchange(self->reload_after_main_, {}));
    bench_mark("loaded");
    // Only the main page's first load releases the deferred pages.
    if (self->main_loaded_) return;
    self->main_loaded_ = true;
    self->load_deferred_pages();
  };
  hooks.close_requested = [weak](const std::string& label) {
    // Without a handler or an app, closing goes ahead.
    bool prevent = false;
    if (auto self = weak.lock()) self->window_event(label, WindowEvent::Kind::CloseRequested, &prevent);
    return prevent;
  };
  hooks.focus = [weak](const std::string& label, bool focused) {
    if (auto self = weak.lock())
      self->window_event(label, focused ? WindowEvent::Kind::Focused : WindowEvent::Kind::Blurred, nullptr);
  };
  hooks.destroyed = [weak](const std::string& label) {
    if (auto self = weak.lock()) self->on_destroyed(label);
  };
  hooks.web_process_ended = [weak](const std::string& label, WebKitWebProcessTerminationReason reason) {
    if (auto self = weak.lock()) self->on_web_process_ended(label, reason);
  };
  hooks.open_external = [weak](const std::string& url) {
    if (auto self = weak.lock())
      if (self->context_.access.may_open(url)) (void)self->open_url(url);
  };
  return hooks;
}

// The sender must be the top frame of an app page: the view shows the app's own origin and
// the message carries the token that only that frame's channel adds.
void GtkApp::on_page_call(const std::string& label, WebKitWebView* view, JSCValue* value,
                          WebKitScriptMessageReply* reply) {
  if (label == main_label()) bench_mark("first-call");
  JSCContext* js = jsc_value_get_context(value);
  const char* uri = webkit_web_view_get_uri(view);
  std::optional<Json> message = message_json(value);
  // Unreadable JSON and malformed calls both get a failure reply and go no further.
  Result<PageCall> parsed = message ? parse_page_call(*message) : Result<PageCall>(Error{"pedido inválido"});
  if (!parsed.ok()) return send_reply(reply, js, reply_text(false, Json(parsed.error())));
  PageCall& call = parsed.value();
  // A page without a URI counts as having an empty one, which is_app_uri judges like any other.
  if (!is_app_uri(uri ? uri : "") || !same_token(call.token, token_))
    return send_reply(reply, js, reply_text(false, Json(kForeignSender)));
  Invocation invocation{call.name, std::move(call.payload), label, label, reply_responder(reply, js, dispatch_)};
  try {
    route_invocation(shared_from_this(), context_.access, subscriptions_, handlers_, invocation);
  } catch (...) {
    reject_thrown(invocation.responder, invocation.name);
  }
}

void GtkApp::on_web_process_ended(const std::string& label, WebKitWebProcessTerminationReason reason) {
  // Ends reported while the app is closing are ignored.
  if (dispatch_->closed()) return;
  ended_views_.insert(label);
  // Only the first end of a group starts the timer and keeps its reason; later views just join
  // ended_views_.
  if (end_reason_) return;
  end_reason_ = reason;
  run_after(kEndsGathered, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->after_web_process_end();
  });
}

// The stores outlive the web process, so a page loaded again finds its sign-in as it was.
void GtkApp::after_web_process_end() {
  const auto reason = *std::exchange(end_reason_, std::nullopt);
  // Labels still stalled from an earlier end stay stalled along with the new ones.
  stalled_.merge(ended_views_);
  ended_views_.clear();
  const bool reload = web_ends_.reload_after_end(WebProcessEnds::Clock::now());
  write_error_line(std::string("o processo das páginas terminou (") + end_reason_text(reason) + "); " +
                   (reload ? "as páginas voltam a carregar" : "terminou três vezes num minuto e fica parado"));
  // On a reload every stalled label is reloaded and the stalled set emptied.
  if (reload) return reload_pages(std::exchange(stalled_, {}));
  auto main = find(main_label());
  // If the main page was not among the ended views, the others stay stalled until a later reload
  // takes them.
  if (!stalled_.count(main_label()) || !main || !main->view()) return;  // a working main page stays
  show_page_gone(main->widget(), main->view(), [weak = weak_from_this()] {
    if (auto self = weak.lock()) {
      // The user's own retry clears the record of ends before reloading.
      self->web_ends_.forget();
      self->reload_pages(std::exchange(self->stalled_, {}));
    }
  });
}

// The main page first, as at start: the others follow once it has loaded.
void GtkApp::reload_pages(std::set<std::string> labels) {
  auto main = find(main_label());
  // Taking the main label out of the set both tests for it and leaves only the others for
  // reload_after_main_.
  if (labels.erase(main_label()) && main && main->view()) {
    reload_after_main_ = std::move(labels);
    return webkit_web_view_reload(main->view());
  }
  // The main page was not stalled or has no view: every other stalled page reloads at once.
  for (const auto& label : labels)
    if (auto window = find(label); window && window->view()) webkit_web_view_reload(window->view());
}

void GtkApp::window_event(const std::string& label, WindowEvent::Kind kind, bool* prevent) {
  if (!handlers_.window_event) return;
  // prevent_close starts false, so a handler that throws leaves the close to happen.
  WindowEvent event{label, kind, false};
  run_reporting([&] { handlers_.window_event(shared_from_this(), event); });  // the window stays as it is
  if (prevent) *prevent = event.prevent_close;
}

void GtkApp::run_event(RunEvent::Kind kind) {
  if (!handlers_.run_event) return;
  RunEvent event;
  event.kind = kind;
  run_reporting([&] { handlers_.run_event(shared_from_this(), event); });
}

void GtkApp::on_destroyed(const std::string& label) {
  {
    std::lock_guard lock(windows_mutex_);
    windows_.erase(label);
  }
  subscriptions_.clear(label);
  events_.drop(label);
  // Load number 0, a listener test that always fails and a sender that does nothing: nothing held
  // is delivered, but the release hooks still run.
  run_hooks(held_.finish(
      label, 0, [](const std::string&) { return false; }, [](const std::string&, const Json&) {}));
  // No dock is left to quit from: without its main window the app ends.
  if (label == main_label()) request_exit(0);
}

std::shared_ptr<GtkWebWindow> GtkApp::find(const std::string& label) const {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  // A window still in the map but no longer alive is treated as absent.
  return it != windows_.end() && it->second->alive() ? it->second : nullptr;
}

std::shared_ptr<Window> GtkApp::window(const std::string& label) { return find(label); }

Result<std::shared_ptr<Window>> GtkApp::create_window(const WindowDef& def) {
  using Made = Result<std::shared_ptr<Window>>;
  // def is copied into the task, as the caller's reference is not kept while the main thread runs
  // it.
  auto answer = dispatch_->query<Made>([this, def]() -> std::optional<Made> { return create_on_main(def); });
  if (!answer) return Error{kNoLoop};
  return *answer;
}

Result<std::shared_ptr<Window>> GtkApp::create_on_main(const WindowDef& def) {
  if (def.label.empty()) return Error{"etiqueta de janela vazia"};
  // Labels are unique among living windows, so a label can be reused once its window is dead.
  if (find(def.label)) return Error{"já existe uma janela com a etiqueta " + def.label};
  WindowEnv env;
  env.context = web_;
  auto main = find(main_label());
  // The main page's view, if any, is handed to the new window as its related view; the main window
  // itself gets none.
  env.related = main ? main->view() : nullptr;
  // The token's guard script goes first, before the app's own page scripts.
  env.page_scripts.push_back(channel_guard_script(token_));
  env.page_scripts.insert(env.page_scripts.end(), context_.page_scripts.begin(), context_.page_scripts.end());
  env.icon = &context_.window_icon;
  env.automation = options_.automation;
  // The small windows' pages would share the one web process with the main page's first load.
  env.defer_page = main && !main_loaded_;
  env.hooks = hooks_;
  auto built = build_window(def, env, dispatch_);
  if (!built.ok()) return Error{built.error()};
  auto window = std::move(built).value();
  // Holding starts before the window is listed, so an emit that sees the window holds its events.
  held_.start(def.label);  // its page is on its way
  std::lock_guard lock(windows_mutex_);
  windows_[def.label] = window;
  return std::shared_ptr<Window>(window);
}

// At idle, so that the main page's first frame goes before the small windows' loads.
void GtkApp::load_deferred_pages() {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* weak = static_cast<std::weak_ptr<GtkApp>*>(data);
        if (auto self = weak->lock()) {
          std::vector<std::shared_ptr<GtkWebWindow>> windows;
          {
            std::lock_guard lock(self->windows_mutex_);
            // Windows are copied out, so load_page runs outside the lock and may use find without
            // deadlocking.
            for (const auto& [label, window] : self->windows_) windows.push_back(window);
          }
          for (const auto& window : windows) window->load_page();
        }
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<GtkApp>(weak_from_this()),
      [](gpointer data) { delete static_cast<std::weak_ptr<GtkApp>*>(data); });
}

Status GtkApp::emit(const EventName& event_name, const Json& payload, HeldEventHooks hooks) {
  const std::string& event = event_name.text();
  std::vector<std::string> labels;
  {
    std::lock_guard lock(windows_mutex_);
    // A snapshot of the living labels, taken so no page work runs under windows_mutex_.
    for (const auto& [label, window] : windows_)
      if (window->alive()) labels.push_back(label);
  }
  auto emission = std::make_shared<HeldEvents::Emission>(std::move(hooks));
  HeldEvents::Release release;
  bool reached = false;
  for (const auto& label : labels) {
    // A page still starting keeps the event; otherwise it is queued only where a listener is
    // subscribed, and taken hooks are collected.
    if (held_.hold(label, event, payload, emission, release)) {
      reached = true;
    } else if (subscriptions_.listens(label, event)) {
      events_.enqueue(label, event, payload);
      for (auto& hook : held_.taken(emission)) release.push_back(std::move(hook));
      reached = true;
    }
  }
  // sent tells HeldEvents the emission has gone to every window; release hooks run together
  // afterwards.
  for (auto& hook : held_.sent(emission)) release.push_back(std::move(hook));
  run_hooks(std::move(release));
  return emitted(reached, event_name);
}

Status GtkApp::emit_to(const std::string& label, const EventName& event_name, const Json& payload) {
  const std::string& event = event_name.text();
  if (!find(label)) return emitted(false, event_name, label);
  // A direct emit has no hooks of its own, so what sent returns is discarded.
  auto emission = std::make_shared<HeldEvents::Emission>(HeldEventHooks{});
  HeldEvents::Release release;
  bool reached = held_.hold(label, event, payload, emission, release);
  if (!reached && subscriptions_.listens(label, event)) {
    events_.enqueue(label, event, payload);
    reached = true;
  }
  (void)held_.sent(emission);
  run_hooks(std::move(release));
  return emitted(reached, event_name, label);
}

void GtkApp::finish_holding_after(const std::string& label, guint delay_ms) {
  struct Pending {
    std::weak_ptr<GtkApp> app;
    std::string label;
    unsigned number;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, delay_ms,
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        // held_.finish gets the load number current when the timer was set, together with the
        // label.
        if (auto self = pending->app.lock()) self->finish_holding(pending->label, pending->number);
        return G_SOURCE_REMOVE;
      },
      new Pending{weak_from_this(), label, held_.current(label)},
      [](gpointer data) { delete static_cast<Pending*>(data); });
}

void GtkApp::finish_holding(const std::string& label, unsigned number) {
  run_hooks(held_.finish(
      label, number, [this, &label](const std::string& event) { return subscriptions_.listens(label, event); },
      [this, &label](const std::string& event, const Json& payload) { events_.enqueue(label, event, payload); }));
}

void GtkApp::run_hooks(HeldEvents::Release hooks) {
  // Empty releases post nothing to the main loop.
  if (hooks.empty()) return;
  run_on_main([hooks = std::move(hooks)] {
    for (const auto& hook : hooks) run_reporting(hook);  // one hook's failure leaves the others to run
  });
}

void GtkApp::run_on_main(std::function<void()> task) {
  // Already on the main thread, the task runs at once instead of waiting a loop turn.
  if (dispatch_->on_main())
    task();
  else
    dispatch_->post(std::move(task));
}

void GtkApp::spawn(std::function<void()> task) { (void)pool_.spawn(std::move(task)); }

void GtkApp::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  // Tasks are dropped once the loop is closing.
  if (dispatch_->closed()) return;
  using Task = std::function<void()>;
  // Clamped to guint's range: a negative delay fires at once, and a huge one waits G_MAXUINT
  // milliseconds.
  const auto ms = static_cast<guint>(std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, G_MAXUINT));
  // The default context's timer: safe to add from any thread, run by the main loop.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, ms,
      [](gpointer data) -> gboolean {
        run_reporting(*static_cast<Task*>(data));
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

bool GtkApp::request_exit(int code) {
  // false once the dispatch is closed; before that the code is stored even if a quit is already on
  // its way.
  if (dispatch_->closed()) return false;
  exit_code_ = code;
  auto quit = [weak = weak_from_this()] {
    auto self = weak.lock();
    // Quits only a running loop, so a second request, as from a repeated signal, adds no second
    // ExitRequested event.
    if (!self || !g_main_loop_is_running(self->loop_)) return;
    self->run_event(RunEvent::Kind::ExitRequested);
    g_main_loop_quit(self->loop_);
  };
  dispatch_->post(std::move(quit));
  return true;
}

std::optional<PhysicalPosition> GtkApp::cursor_position() {
  // The outer optional tells whether the main thread answered; no answer gives no position.
  auto answer = dispatch_->query<std::optional<PhysicalPosition>>(
      []() -> std::optional<std::optional<PhysicalPosition>> { return pointer_position(); });
  return answer ? *answer : std::nullopt;
}

std::optional<Monitor> GtkApp::monitor_from_point(PhysicalPosition point) {
  auto answer = dispatch_->query<std::optional<Monitor>>(
      [point]() -> std::optional<std::optional<Monitor>> { return monitor_at(point); });
  return answer ? *answer : std::nullopt;
}

std::optional<Monitor> GtkApp::primary_monitor() {
  auto answer = dispatch_->query<std::optional<Monitor>>(
      []() -> std::optional<std::optional<Monitor>> { return gtk::primary_monitor(); });
  return answer ? *answer : std::nullopt;
}

Status GtkApp::on_main_status(std::function<Status()> fn) {
  auto answer = dispatch_->query<Status>([fn = std::move(fn)]() -> std::optional<Status> { return fn(); });
  return answer ? *answer : Status(Error{kNoLoop});
}

Result<std::unique_ptr<TrayIcon>> GtkApp::create_tray(TrayDef def) {
  using Made = Result<std::unique_ptr<TrayIcon>>;
  // Moved into a shared_ptr, because the task must be copyable while TrayDef may not be.
  auto shared_def = std::make_shared<TrayDef>(std::move(def));
  auto answer = dispatch_->query<Made>(
      [shared_def]() -> std::optional<Made> { return create_tray_icon(std::move(*shared_def)); });
  if (!answer) return Error{kNoLoop};
  if (answer->ok())
    return std::unique_ptr<TrayIcon>(std::make_unique<MainThreadTray>(std::move(*answer).value(), dispatch_));
  return Error{answer->error()};
}

Status GtkApp::register_quick_shortcut() {
  std::weak_ptr<GtkApp> weak = weak_from_this();
  return on_main_status([weak] {
    // The grab's handler holds the app weakly, so presses after it is gone are dropped.
    return grab_quick_shortcut([weak](ShortcutState state) {
      auto self = weak.lock();
      if (self && self->handlers_.shortcut) self->handlers_.shortcut(self, state);
    });
  });
}

// Handed to the notifier: the daemon's answer is not waited for; its failure is only written.
Status GtkApp::show_notification(const std::string& title, const std::string& body) {
  // The copies outlive this call, because the notifier runs the task later on its own thread.
  bool queued = notifier_.spawn([name = context_.config.product_name, title, body] {
    auto shown = show_system_notification(name, title, body);
    if (!shown.ok()) write_error_line("a notificação não foi mostrada: " + shown.error());
  });
  // A notifier that refuses the task reports the same no-loop error as a main-thread query.
  return queued ? ok() : Status(Error{kNoLoop});
}

Status GtkApp::set_autostart(bool enabled) {
  return on_main_status([id = context_.config.identifier, name = context_.config.product_name, enabled] {
    return gtk::set_autostart(id, name, enabled);
  });
}

Result<bool> GtkApp::autostart_enabled() {
  using Answer = Result<bool>;
  auto answer = dispatch_->query<Answer>(
      [id = context_.config.identifier]() -> std::optional<Answer> { return gtk::autostart_enabled(id); });
  if (!answer) return Error{kNoLoop};
  return *answer;
}

Status GtkApp::open_url(const std::string& url) {
  return on_main_status([url] { return open_with_default_handler(url); });
}

void GtkApp::start_loop() {
  // The main window is created before setup, so setup can already find it.
  auto made = create_on_main(context_.config.main_window);
  if (!made.ok()) {
    write_error_line("não foi possível criar a janela principal: " + made.error());
    // No main window means no app: exit code 1 once the loop turns.
    request_exit(1);
    return;
  }
  // What escapes set-up must not keep the loop from running.
  if (handlers_.setup) run_reporting([this] { handlers_.setup(shared_from_this()); });
  run_event(RunEvent::Kind::Ready);
}

// Reopen: Linux desktops have no dock icon that asks a running app to come back; a second
// launch reaches the running instance through the single-instance hand-off instead.
int GtkApp::run() {
  // Each signal asks for exit code 0; the source stays installed, so repeated signals land in
  // request_exit again.
  auto on_signal = +[](gpointer data) -> gboolean {
    static_cast<GtkApp*>(data)->request_exit(0);
    return G_SOURCE_CONTINUE;
  };
  // A closed terminal ends the app as a desktop's quit does.
  const guint signals[] = {g_unix_signal_add(SIGTERM, on_signal, this), g_unix_signal_add(SIGINT, on_signal, this),
                           g_unix_signal_add(SIGHUP, on_signal, this)};
  // A lost display closes the dispatch and sends Exit from inside the loop.
  on_lost_display([this] {
    dispatch_->close();
    run_event(RunEvent::Kind::Exit);
  });
  // Posted, so the main window and setup run only inside the running loop.
  dispatch_->post([this] { start_loop(); });  // once the loop runs
  g_main_loop_run(loop_);
  for (guint source : signals) g_source_remove(source);
  // The display handler is cleared before shutdown, so it cannot close the dispatch a second time.
  on_lost_display({});
  dispatch_->close();
  // The dispatch is closed before Exit is sent, so waiting senders and timers stop before the
  // workers are stopped.
  run_event(RunEvent::Kind::Exit);
  pool_.stop();
  notifier_.stop();
  return exit_code_;
}

}  // namespace kalvo::fw::gtk

/*
 * Dispatches a page call by name. Names without '|' go to the app's own command handler. Names
 * with '|' are checked against the access list and looked up in a fixed table of framework
 * commands. Each table entry decodes its arguments through with_args, then acts on the app handle
 * or the subscriptions, and must answer through the call's responder. Env gathers the references
 * one call needs and lives only for that call.
 */
#include "router.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "args.hpp"
#include "error_line.hpp"
#include "generated/framework_commands.hpp"

namespace kalvo::fw {

namespace {

struct Env {
  const AppHandle& app;
  const AccessList& access;
  Subscriptions& subscriptions;
};

using FrameworkCommand = std::function<void(Env&, Invocation&)>;

// A framework command's own name, as the argument errors give it: "listen" for "event|listen".
std::string_view own_name(const std::string& name) { return std::string_view(name).substr(name.find('|') + 1); }

// Decodes the arguments, then runs `body` with their values; a failed decoding rejects the call.
template <typename Body, typename... Reads>
FrameworkCommand with_args(Body body, Reads... reads) {
  return [body, reads...](Env& env, Invocation& call) {
    auto args = decode_args(own_name(call.name), call, reads...);
    // A decoding error answers the page with the decoder's wording, prefixed by decode_args in its
    // own way, and the body never runs.
    if (!args.ok()) return call.responder.reject(args.error());
    // The decoded tuple is unpacked into the body's parameters in the same order as the reads
    // listed after it.
    std::apply([&](auto&&... values) { body(env, call, std::move(values)...); }, std::move(args).value());
  };
}

void on_window(Env& env, Invocation& call, Status (Window::*op)()) {
  auto window = env.app->window(call.window_label);
  // The call is answered with this text when its window label no longer names a window, for
  // example after the window closed.
  if (!window) return call.responder.reject("window not found");
  // The member function pointer is called on the window, and its Status becomes a null answer on
  // success or the error text on failure.
  call.responder.settle(((*window).*op)());
}

const std::map<std::string, FrameworkCommand, std::less<>>& framework_commands() {
  // A function-local static, so the table is built once on first use. C++ makes that
  // initialization thread-safe.
  static const std::map<std::string, FrameworkCommand, std::less<>> commands{
      {commands::kEventListen, with_args(
                                   [](Env& env, Invocation& call, const std::string& event) {
                                     env.subscriptions.listen(call.window_label, event);
                                     // Listening answers null as soon as the subscription is
                                     // recorded.
                                     call.responder.resolve(nullptr);
                                   },
                                   arg::text("event"))},
      {commands::kEventUnlisten, with_args(
                                     [](Env& env, Invocation& call, const std::string& event) {
                                       env.subscriptions.unlisten(call.window_label, event);
                                       call.responder.resolve(nullptr);
                                     },
                                     arg::text("event"))},
      {commands::kEventEmit,
       with_args(
           [](Env& env, Invocation& call, const std::string& event, const std::optional<Json>& payload) {
             // An omitted payload is sent as JSON null.
             call.responder.settle(env.app->emit(EventName(event), payload.value_or(Json())));
           },
           arg::text("event"), arg::optional_json("payload"))},
      {commands::kEventEmitTo, with_args(
                                   [](Env& env, Invocation& call, const std::string& target, const std::string& event,
                                      const std::optional<Json>& payload) {
                                     call.responder.settle(
                                         env.app->emit_to(target, EventName(event), payload.value_or(Json())));
                                   },
                                   arg::text("target"), arg::text("event"), arg::optional_json("payload"))},
      {commands::kOpenerOpenUrl, with_args(
                                     [](Env& env, Invocation& call, const std::string& url) {
                                       // The URL must pass the access list's own check. Passing
                                       // the window-level permission checked in route_invocation
                                       // is not enough.
                                       if (!env.access.may_open(url))
                                         return call.responder.reject(cannot_open_text(url));
                                       call.responder.settle(env.app->open_url(url));
                                     },
                                     arg::text("url"))},
      {commands::kNotificationNotify,
       with_args(
           [](Env& env, Invocation& call, const std::string& title, const std::optional<std::string>& body) {
             call.responder.settle(env.app->show_notification(title, body.value_or("")));
           },
           arg::text("title"), arg::optional_text("body"))},
      {commands::kNotificationIsPermissionGranted, [](Env&, Invocation& call) { call.responder.resolve(true); }},
      {commands::kNotificationRequestPermission, [](Env&, Invocation& call) { call.responder.resolve("granted"); }},
      {commands::kWindowStartDragging,
       [](Env& env, Invocation& call) { on_window(env, call, &Window::start_dragging); }},
      {commands::kWindowToggleMaximize,
       [](Env& env, Invocation& call) { on_window(env, call, &Window::toggle_maximize); }},
      {commands::kWindowSetFocus, [](Env& env, Invocation& call) { on_window(env, call, &Window::set_focus); }},
  };
  return commands;
}

}  // namespace

void reject_thrown(const Responder& responder, const std::string& command) {
  const std::string text = current_exception_text();
  // The failure is written to the error log line, in Portuguese, and the page is rejected with the
  // bare exception text.
  write_error_line("o comando " + command + " falhou: " + text);
  responder.reject(text);
}

bool is_framework_command(const std::string& name) { return name.find('|') != std::string::npos; }

void route_invocation(const AppHandle& app, const AccessList& access, Subscriptions& subscriptions,
                      const Handlers& handlers, Invocation& call) {
  if (!is_framework_command(call.name)) {
    // An app handler that is absent or returns false leaves the call unclaimed, so it is rejected
    // as not found.
    if (!handlers.command || !handlers.command(app, call)) call.responder.reject(not_found_text(call.name));
    return;
  }
  // The permission check runs before the lookup. An unknown framework name that the window may not
  // call is therefore reported as not allowed rather than not found.
  if (!access.allows(call.window_label, call.name)) return call.responder.reject(not_allowed_text(call.name));
  const auto& commands = framework_commands();
  auto it = commands.find(call.name);
  if (it == commands.end()) return call.responder.reject(not_found_text(call.name));
  Env env{app, access, subscriptions};
  // The entry receives the call by reference, and its responder may be copied into work that
  // answers later.
  it->second(env, call);
}

}  // namespace kalvo::fw

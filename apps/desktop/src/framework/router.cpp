#include "router.hpp"

#include <functional>
#include <map>

namespace kalvo::fw {

namespace {

std::optional<std::string> string_arg(const Invocation& call, const char* key) {
  const Json* args = std::get_if<Json>(&call.payload);
  if (!args || !args->is_object()) return std::nullopt;
  auto it = args->find(key);
  if (it == args->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

struct Env {
  const AppHandle& app;
  const AccessList& access;
  Subscriptions& subscriptions;
};

using FrameworkCommand = std::function<void(Env&, Invocation&)>;

void on_window(Env& env, Invocation& call, Status (Window::*op)()) {
  auto window = env.app->window(call.window_label);
  if (!window) return call.responder.reject("window not found");
  call.responder.settle(((*window).*op)());
}

const std::map<std::string, FrameworkCommand, std::less<>>& framework_commands() {
  static const std::map<std::string, FrameworkCommand, std::less<>> commands{
      {"event|listen",
       [](Env& env, Invocation& call) {
         auto event = string_arg(call, "event");
         if (!event) return call.responder.reject("invalid args `event` for command `listen`");
         env.subscriptions.listen(call.window_label, *event);
         call.responder.resolve(nullptr);
       }},
      {"event|unlisten",
       [](Env& env, Invocation& call) {
         auto event = string_arg(call, "event");
         if (!event) return call.responder.reject("invalid args `event` for command `unlisten`");
         env.subscriptions.unlisten(call.window_label, *event);
         call.responder.resolve(nullptr);
       }},
      {"event|emit",
       [](Env& env, Invocation& call) {
         auto event = string_arg(call, "event");
         if (!event) return call.responder.reject("invalid args `event` for command `emit`");
         const Json& args = std::get<Json>(call.payload);
         call.responder.settle(env.app->emit(*event, args.value("payload", Json())));
       }},
      {"event|emit_to",
       [](Env& env, Invocation& call) {
         auto event = string_arg(call, "event");
         auto target = string_arg(call, "target");
         if (!event || !target) return call.responder.reject("invalid args `event` for command `emit_to`");
         const Json& args = std::get<Json>(call.payload);
         call.responder.settle(env.app->emit_to(*target, *event, args.value("payload", Json())));
       }},
      {"opener|open_url",
       [](Env& env, Invocation& call) {
         auto url = string_arg(call, "url");
         if (!url) return call.responder.reject("invalid args `url` for command `open_url`");
         if (!env.access.may_open(*url)) return call.responder.reject(cannot_open_text(*url));
         call.responder.settle(env.app->open_url(*url));
       }},
      {"notification|notify",
       [](Env& env, Invocation& call) {
         auto title = string_arg(call, "title");
         if (!title) return call.responder.reject("invalid args `title` for command `notify`");
         call.responder.settle(env.app->show_notification(*title, string_arg(call, "body").value_or("")));
       }},
      {"notification|is_permission_granted", [](Env&, Invocation& call) { call.responder.resolve(true); }},
      {"notification|request_permission", [](Env&, Invocation& call) { call.responder.resolve("granted"); }},
      {"window|start_dragging", [](Env& env, Invocation& call) { on_window(env, call, &Window::start_dragging); }},
      {"window|toggle_maximize", [](Env& env, Invocation& call) { on_window(env, call, &Window::toggle_maximize); }},
      {"window|set_focus", [](Env& env, Invocation& call) { on_window(env, call, &Window::set_focus); }},
  };
  return commands;
}

}  // namespace

bool is_framework_command(const std::string& name) { return name.find('|') != std::string::npos; }

void route_invocation(const AppHandle& app, const AccessList& access, Subscriptions& subscriptions,
                      const Handlers& handlers, Invocation& call) {
  if (!is_framework_command(call.name)) {
    if (!handlers.command || !handlers.command(app, call)) call.responder.reject(not_found_text(call.name));
    return;
  }
  if (!access.allows(call.window_label, call.name)) return call.responder.reject(not_allowed_text(call.name));
  const auto& commands = framework_commands();
  auto it = commands.find(call.name);
  if (it == commands.end()) return call.responder.reject(not_found_text(call.name));
  if (std::holds_alternative<Bytes>(call.payload))
    return call.responder.reject("invalid args for command " + call.name);
  Env env{app, access, subscriptions};
  it->second(env, call);
}

}  // namespace kalvo::fw

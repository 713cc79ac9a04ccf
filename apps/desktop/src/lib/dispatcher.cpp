#include "dispatcher.hpp"

#include <functional>
#include <map>

#include "../updates/updates.hpp"
#include "commands.hpp"
#include "engine/agent_state.hpp"
#include "json_decode.hpp"

namespace kalvo {

namespace {

using Call = fw::Invocation;
template <typename T>
using Arg = std::variant<T, Rejection>;

std::string args_error(const std::string& command, const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

// The value under `key`, or the rejection for a bytes payload or a missing key.
Arg<const Json*> lookup(const Call& call, const std::string& key, bool required) {
  if (std::holds_alternative<fw::Bytes>(call.payload))
    return Rejection{args_error(
        call.name, key,
        "command " + call.name + " expected a value for key " + key + " but the IPC call used a bytes payload")};
  const Json& args = std::get<Json>(call.payload);
  const Json* value = nullptr;
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) value = &*it;
  }
  if (!value && required)
    return Rejection{args_error(call.name, key, "command " + call.name + " missing required key " + key)};
  return value;
}

const std::string& reason_of(const std::string& reason) { return reason; }
const std::string& reason_of(const decode::Error& error) { return error.reason; }

template <typename T, typename Decode>
Arg<T> required(const Call& call, const std::string& key, Decode decode) {
  auto found = lookup(call, key, true);
  if (auto* r = std::get_if<Rejection>(&found)) return *r;
  auto decoded = decode(*std::get<const Json*>(found));
  if (decoded.index() == 1) return Rejection{args_error(call.name, key, reason_of(std::get<1>(decoded)))};
  return std::get<0>(std::move(decoded));
}

Arg<std::optional<std::string>> optional_text(const Call& call, const std::string& key) {
  auto found = lookup(call, key, false);
  if (auto* r = std::get_if<Rejection>(&found)) return *r;
  const Json* value = std::get<const Json*>(found);
  if (!value || value->is_null()) return std::optional<std::string>{};
  if (!value->is_string()) return Rejection{args_error(call.name, key, decode::invalid_type(*value, "a string"))};
  return std::optional<std::string>(value->get<std::string>());
}

Arg<std::optional<Json>> optional_json(const Call& call, const std::string& key) {
  auto found = lookup(call, key, false);
  if (auto* r = std::get_if<Rejection>(&found)) return *r;
  const Json* value = std::get<const Json*>(found);
  if (!value || value->is_null()) return std::optional<Json>{};
  return std::optional<Json>(*value);
}

void answer(const Call& call, CommandResult result) {
  if (auto* rejection = std::get_if<Rejection>(&result))
    call.responder.reject(rejection->text);
  else
    call.responder.resolve(std::get<Json>(std::move(result)));
}

#define KALVO_ARG(var, expr)                                   \
  auto var##_arg = (expr);                                     \
  if (auto* r = std::get_if<Rejection>(&var##_arg)) return *r; \
  auto var = std::get<0>(std::move(var##_arg));

const auto text = [](const Json& v) { return decode::text(v); };
const auto number = [](const Json& v) { return decode::f64(v); };
const auto flag = [](const Json& v) { return decode::boolean(v); };
const auto state_record = [](const Json& v) { return deserialize_desktop_state(v); };

using Body = std::function<CommandResult(const AppHandle&, Call&)>;

// Commands that run on the main thread, before the answer is sent.
const std::map<std::string, Body, std::less<>>& main_commands() {
  static const std::map<std::string, Body, std::less<>> commands{
      {"desktop_info", [](const AppHandle& app, Call&) { return desktop_info(app); }},
      {"system_info", [](const AppHandle& app, Call&) { return system_info(app); }},
      {"set_traffic_lights",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(visible, (required<bool>(call, "visible", flag)));
         return set_traffic_lights(app, call, visible);
       }},
      {"desktop_state",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(state, (required<DesktopState>(call, "state", state_record)));
         return desktop_state(app, std::move(state));
       }},
      {"tray_state", [](const AppHandle& app, Call&) { return tray_state(app); }},
      {"tray_action",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(id, (required<std::string>(call, "id", text)));
         return tray_action(app, id);
       }},
      {"open_main",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(bot_id, optional_text(call, "botId"));
         return open_main(app, bot_id);
       }},
      {"panel_resize",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(height, (required<double>(call, "height", number)));
         return panel_resize(app, height);
       }},
      {"panel_hide", [](const AppHandle& app, Call&) { return panel_hide(app); }},
      {"quick_say",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(said, (required<std::string>(call, "text", text)));
         return quick_say(app, said);
       }},
      {"quick_hide", [](const AppHandle& app, Call&) { return quick_hide(app); }},
      {"quick_resize",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(height, (required<double>(call, "height", number)));
         return quick_resize(app, height);
       }},
      {"notify",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(title, (required<std::string>(call, "title", text)));
         KALVO_ARG(body, (required<std::string>(call, "body", text)));
         KALVO_ARG(bot_id, optional_text(call, "botId"));
         KALVO_ARG(meta, optional_json(call, "meta"));
         return notify(app, title, body, bot_id, meta);
       }},
      {"toast_resize",
       [](const AppHandle& app, Call& call) -> CommandResult {
         KALVO_ARG(height, (required<double>(call, "height", number)));
         return toast_resize(app, height);
       }},
      {"toast_hide", [](const AppHandle& app, Call&) { return toast_hide(app); }},
      {"agent_start", [](const AppHandle& app, Call&) { return agent_start(app, app->state<AgentState>()); }},
      {"agent_stop", [](const AppHandle& app, Call&) { return agent_stop(app, app->state<AgentState>()); }},
      {"engine_health", [](const AppHandle& app, Call&) { return engine_health(app); }},
  };
  return commands;
}

#undef KALVO_ARG

// Main-thread commands that answer through the responder once their work ends, so a body
// that waits (a full pipe) never holds the event loop.
const std::map<std::string, std::function<void(const AppHandle&, Call&)>, std::less<>>& deferred_commands() {
  static const std::map<std::string, std::function<void(const AppHandle&, Call&)>, std::less<>> commands{
      {"agent_send",
       [](const AppHandle& app, Call& call) {
         auto line = required<std::string>(call, "line", text);
         if (auto* r = std::get_if<Rejection>(&line)) return call.responder.reject(r->text);
         agent_send(app, app->state<AgentState>(), std::get<std::string>(line), call.responder);
       }},
  };
  return commands;
}

// Commands whose bodies run on the runtime and answer when their task ends.
const std::map<std::string, std::function<void(const AppHandle&, const fw::Responder&)>, std::less<>>&
runtime_commands() {
  static const std::map<std::string, std::function<void(const AppHandle&, const fw::Responder&)>, std::less<>> commands{
      {"check_update",
       [](const AppHandle& app, const fw::Responder& responder) {
         (void)find_update(app);
         responder.resolve(nullptr);
       }},
      {"install_update",
       [](const AppHandle& app, const fw::Responder& responder) { responder.settle(apply_update(app)); }},
  };
  return commands;
}

}  // namespace

bool dispatch_command(const fw::AppHandle& app, fw::Invocation& call) {
  const auto& main = main_commands();
  if (auto it = main.find(call.name); it != main.end()) {
    answer(call, it->second(app, call));
    return true;
  }
  const auto& deferred = deferred_commands();
  if (auto it = deferred.find(call.name); it != deferred.end()) {
    it->second(app, call);
    return true;
  }
  const auto& runtime = runtime_commands();
  if (auto it = runtime.find(call.name); it != runtime.end()) {
    app->spawn([app, body = it->second, responder = call.responder] { body(app, responder); });
    return true;
  }
  return false;
}

const std::vector<std::string>& command_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& [name, _] : main_commands()) all.push_back(name);
    for (const auto& [name, _] : deferred_commands()) all.push_back(name);
    for (const auto& [name, _] : runtime_commands()) all.push_back(name);
    return all;
  }();
  return names;
}

}  // namespace kalvo

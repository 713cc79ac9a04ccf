#pragma once
// How an area of the shell writes its page commands: a table of names and bodies that the
// dispatcher composes. Each body decodes its parameters with the framework's one decoder, in
// declared order, and answers its call exactly once.
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/app.hpp"
#include "framework/args.hpp"
#include "framework/router.hpp"
#include "generated/shell_commands.hpp"  // the names the tables use, `commands::k…`

namespace kalvo {

using fw::AppHandle;
using Rejection = fw::Error;
// The command's JSON result, or the text that rejects the call.
using CommandResult = fw::Result<Json>;
inline CommandResult resolved() { return Json(nullptr); }

using CommandBody = std::function<void(const AppHandle&, fw::Invocation&)>;
struct Command {
  std::string name;
  CommandBody body;
};
using CommandTable = std::vector<Command>;

// Runs on the main thread and answers with what `body(app, values...)` returns.
template <typename Body, typename... Reads>
CommandBody on_main(Body body, Reads... reads) {
  return [body, reads...](const AppHandle& app, fw::Invocation& call) {
    auto args = fw::decode_args(call.name, call, reads...);
    if (!args.ok()) return call.responder.reject(args.error());
    call.responder.settle(
        std::apply([&](auto&&... values) { return body(app, std::move(values)...); }, std::move(args).value()));
  };
}

// Runs on the main thread and answers later through `body(app, responder, values...)`, so a
// body that waits never holds the event loop.
template <typename Body, typename... Reads>
CommandBody answers_later(Body body, Reads... reads) {
  return [body, reads...](const AppHandle& app, fw::Invocation& call) {
    auto args = fw::decode_args(call.name, call, reads...);
    if (!args.ok()) return call.responder.reject(args.error());
    std::apply([&](auto&&... values) { body(app, call.responder, std::move(values)...); }, std::move(args).value());
  };
}

// Runs `body(app)` as a task on the runtime and answers when it ends, also when it throws.
template <typename Body>
CommandBody on_runtime(Body body) {
  return [body](const AppHandle& app, fw::Invocation& call) {
    app->spawn([app, body, name = call.name, responder = call.responder] {
      try {
        responder.settle(body(app));
      } catch (...) {
        fw::reject_thrown(responder, name);
      }
    });
  };
}

}  // namespace kalvo

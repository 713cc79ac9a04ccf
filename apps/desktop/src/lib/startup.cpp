/*
 * Runs the desktop app from start to end. It makes the context on a large-stack thread, then tries
 * to hand the launch to an instance that is already running, and stops there if that works.
 * Otherwise it builds the app with its handlers and managed states and serves later launches on a
 * listener thread. It runs the loop, then stops the listener and joins its thread before returning
 * the loop's exit code.
 */
#include "startup.hpp"

#include <pthread.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "dispatcher.hpp"
#include "framework/error_line.hpp"
#include "framework/single_instance.hpp"
#include "framework/utf8.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/engine/sigpipe.hpp"
#include "lib/shell/main_window.hpp"
#include "lib/shell/states.hpp"
#include "panel/panel_state.hpp"
#include "panel/quick_window.hpp"
#include "setup.hpp"
#include "tray/tray_state.hpp"
#include "window_events.hpp"

namespace kalvo {

namespace {

// 8 MiB, which is 8 × 2^20 bytes, for the thread that makes the context.
constexpr size_t kContextStack = 8u << 20;

struct ContextJob {
  const std::function<fw::Context()>* make;
  std::optional<fw::Result<fw::Context>> made;
};

// A std::exception from the maker becomes an Error in the job, so the joining caller gets a failed
// result instead of the exception.
void* context_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    job->made.emplace((*job->make)());
  } catch (const std::exception& e) {
    job->made.emplace(fw::Error{e.what()});
  }
  return nullptr;
}

std::string working_directory() {
  // getcwd fails when the path does not fit 4096 bytes, and the result is then the empty string.
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "";
  // Cuts the buffer at the first NUL so only the path text is kept.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return valid_utf8(buf) ? buf : "";
}

void on_second_instance(const fw::AppHandle& app, const fw::Handoff&) { show_main_window(app); }

// A thread of its own, as the listener waits for the app's whole life and must keep no runtime
// worker from commands. It holds the app weakly: the app ends on the main thread.
std::thread listen_for_launches(const fw::AppHandle& app, const std::shared_ptr<fw::SingleInstance>& instance) {
  // Without a listener, the returned thread is default-constructed and not joinable, so the join
  // after the loop is skipped.
  if (!instance) return {};
  try {
    return std::thread([weak = std::weak_ptr<fw::App>(app), instance] {
      instance->serve([&weak](const fw::Handoff& handoff) {
        // Once the app is gone, the lock yields null and later launches are ignored.
        if (auto app = weak.lock()) on_second_instance(app, handoff);
      });
    });
  } catch (const std::system_error& error) {
    fw::write_error_line(std::string("instância única: sem fio para ouvir: ") + error.what());
    return {};
  }
}

}  // namespace

void put_states(fw::StateStore& states) {
  states.manage(std::make_shared<AgentState>());
  states.manage(std::make_shared<Flags>());
  states.manage(std::make_shared<MainWindowState>());
  states.manage(std::make_shared<PanelState>());
  states.manage(std::make_shared<TrayState>());
}

fw::Result<fw::Context> make_context_on_thread(const std::function<fw::Context()>& make_context) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  ContextJob job{&make_context, std::nullopt};
  pthread_t thread;
  int started = pthread_create(&thread, &attr, context_thread, &job);
  pthread_attr_destroy(&attr);
  if (started != 0) return fw::Error{"não foi possível iniciar a configuração"};
  // Joining before returning keeps `job`, which lives on this stack, alive for the whole run of
  // the thread.
  pthread_join(thread, nullptr);
  return std::move(*job.made);
}

int run_with(fw::Backend& backend, const std::vector<std::string>& args,
             const std::function<fw::Context()>& make_context) {
  // A dead engine must give an error text on write, not end the app.
  ignore_sigpipe();

  std::shared_ptr<fw::SingleInstance> instance;
  fw::Handlers handlers;
  handlers.command = dispatch_command;
  handlers.window_event = handle_window_event;
  handlers.setup = setup_desktop;
  handlers.shortcut = on_quick_shortcut;
  // On exit, stopping the listener lets its serve return, so the listener thread can be joined
  // after the loop.
  handlers.run_event = [&instance](const fw::AppHandle& app, const fw::RunEvent& event) {
    on_run_event(app, event);
    if (event.kind == fw::RunEvent::Kind::Exit && instance) instance->stop();
  };

  // The context comes first because the single-instance paths are derived from its configured
  // identifier.
  auto made = make_context_on_thread(make_context);
  if (!made.ok()) {
    fw::write_error_line("falhou a configuração: " + made.error());
    return 1;
  }
  fw::Context context = std::move(made).value();

  const std::string& identifier = context.config.identifier;
  auto started =
      fw::SingleInstance::start(fw::single_instance_path(identifier), fw::single_instance_lock_path(identifier),
                                fw::handoff_message(working_directory(), args));
  for (const auto& problem : started.problems) fw::write_error_line("instância única: " + problem);
  // A launch handed to the running instance ends here with code 0 and builds no app.
  if (started.outcome == fw::SingleInstance::Outcome::HandedOff) return 0;
  instance = std::move(started.listener);

  fw::BuildOptions options;
  options.args = args;
  // The flag is set if any argument equals "--automation", in any position.
  for (const auto& arg : args)
    if (arg == "--automation") options.automation = true;

  auto built = backend.build(std::move(context), std::move(handlers), put_states, options);
  if (!built.ok()) {
    fw::write_error_line("não foi possível construir a aplicação: " + built.error());
    return 1;
  }
  fw::AppHandle app = std::move(built).value();
  std::thread listening = listen_for_launches(app, instance);
  const int code = backend.run(app);
  // The listener is stopped before the join, since the join would otherwise wait on a serve that
  // never returns.
  if (instance) instance->stop();  // the exit event has, unless the loop ended without it
  if (listening.joinable()) listening.join();
  return code;
}

}  // namespace kalvo

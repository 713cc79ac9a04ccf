#pragma once
// A backend builds the app from its context and runs the event loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "context.hpp"
#include "result.hpp"

namespace kalvo::fw {

struct BuildOptions {
  std::vector<std::string> args;  // launch arguments, program path first
  bool automation = false;        // allow WebDriver to drive the windows
};

class Backend {
 public:
  virtual ~Backend() = default;
  // `put_states` runs first, before anything can reach the states. Error text on failure.
  virtual Result<AppHandle> build(Context context, Handlers handlers, std::function<void(StateStore&)> put_states,
                                  BuildOptions options) = 0;
  // When the loop is ready: creates the configuration's main window, then calls the set-up
  // handler. Returns the exit code once the loop has ended (after the Exit run event).
  // The main window leads the others: they share its web process, their pages load after its
  // first one, and the app ends when it is destroyed.
  virtual int run(const AppHandle& app) = 0;
};

}  // namespace kalvo::fw

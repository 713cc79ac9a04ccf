#pragma once
// At most one running instance per user: a Unix socket at "/tmp/<identifier>_si.sock".
// A later launch hands its working directory and arguments to the running one and ends.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "result.hpp"

namespace kalvo::fw {

struct Handoff {
  std::string cwd;
  std::vector<std::string> args;
};

std::string single_instance_path(const std::string& identifier);
// The lock that makes simultaneous launches agree lives in the user's runtime folder, where no
// other user can create or hold it: "$XDG_RUNTIME_DIR/<identifier>_si.lock". An error says why
// there is none (the variable unset, or a folder that is not the user's alone).
Result<std::string> single_instance_lock_path(const std::string& identifier);
// Working directory, two NUL bytes, then the arguments joined by one NUL byte each.
std::string handoff_message(const std::string& cwd, const std::vector<std::string>& args);
// Nothing when the message is not UTF-8 text.
std::optional<Handoff> parse_handoff(const std::string& message);

class SingleInstance {
 public:
  enum class Outcome { HandedOff, Listening, Alone };
  struct Started {
    Outcome outcome;
    std::unique_ptr<SingleInstance> listener;  // when Listening
    std::vector<std::string> problems;         // what kept the check from being made in full
  };

  // How long a launch waits for the lock before it decides without it.
  static constexpr std::chrono::milliseconds kLockWait{2000};
  // How long one connection may take to deliver its hand-off.
  static constexpr std::chrono::milliseconds kHandoffLimit{2000};

  // Hands `message` to a running instance, or becomes the one that listens. `lock` (see
  // single_instance_lock_path) is held while deciding.
  static Started start(const std::string& path, const Result<std::string>& lock, const std::string& message,
                       std::chrono::milliseconds lock_wait = kLockWait);
  ~SingleInstance();

  // Accepts hand-offs until stop(); each valid one goes to `on_handoff`. Blocking. Connections
  // are read side by side, each within kHandoffLimit, so a silent one holds back no other.
  void serve(const std::function<void(Handoff)>& on_handoff);
  // Ends serve() and removes the socket file.
  void stop();

 private:
  SingleInstance(std::string path, int fd, int wake) : path_(std::move(path)), fd_(fd), wake_(wake) {}
  std::string path_;
  int fd_;
  int wake_;  // an eventfd that ends serve()
  std::atomic<bool> stopped_{false};
};

}  // namespace kalvo::fw

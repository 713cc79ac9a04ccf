#pragma once
// At most one running instance per user: a Unix socket at "/tmp/<identifier>_si.sock".
// A later launch hands its working directory and arguments to the running one and ends.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kalvo::fw {

struct Handoff {
  std::string cwd;
  std::vector<std::string> args;
};

std::string single_instance_path(const std::string& identifier);
// Working directory, two NUL bytes, then the arguments joined by one NUL byte each.
std::string handoff_message(const std::string& cwd, const std::vector<std::string>& args);
// Nothing when the message is not UTF-8 text.
std::optional<Handoff> parse_handoff(const std::string& message);

class SingleInstance {
 public:
  enum class Outcome { HandedOff, Listening, Alone };

  // Hands `message` to a running instance, or becomes the one that listens. A lock beside the
  // socket makes two simultaneous launches agree on one instance.
  static std::pair<Outcome, std::unique_ptr<SingleInstance>> start(const std::string& path, const std::string& message);
  ~SingleInstance();

  // Accepts hand-offs until stop(); each valid one goes to `on_handoff`. Blocking.
  void serve(const std::function<void(Handoff)>& on_handoff);
  // Ends serve() and removes the socket file.
  void stop();

 private:
  SingleInstance(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
  std::atomic<bool> stopped_{false};
};

}  // namespace kalvo::fw

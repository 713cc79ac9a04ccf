#include "child_process.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

namespace kalvo {

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), settled_(std::exchange(other.settled_, true)), status_(other.status_) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !settled_) kill_and_wait();
}

std::optional<int> ChildProcess::exit_code() const {
  if (status_ && WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  return std::nullopt;
}

void ChildProcess::record(int status) {
  settled_ = true;
  status_ = status;
}

ChildProcess::Poll ChildProcess::try_wait() {
  if (settled_) return Poll::Ended;
  int status = 0;
  pid_t got;
  do got = ::waitpid(pid_, &status, WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got == 0) return Poll::Running;
  if (got < 0) {
    settled_ = true;
    return Poll::Failed;
  }
  record(status);
  return Poll::Ended;
}

bool ChildProcess::wait() {
  if (settled_) return status_.has_value();
  int status = 0;
  pid_t got;
  do got = ::waitpid(pid_, &status, 0);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    settled_ = true;
    return false;
  }
  record(status);
  return true;
}

bool ChildProcess::wait_until(std::chrono::steady_clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  while (try_wait() == Poll::Running) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

void ChildProcess::kill_and_wait() {
  if (settled_) return;
  ::kill(pid_, SIGKILL);
  wait();
}

}  // namespace kalvo

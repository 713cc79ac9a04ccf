/*
 * Tracks one started child by pid: try_wait and wait first check for its end with WNOWAIT, then
 * reap, which ends the rest of its tree through end_tree while the leader's pid is still unreaped,
 * and only then collects its status. Once settled_ is set, by a recorded status or a failed wait,
 * later waits return at once and the destructor leaves the pid alone.
 */
#include "child_process.hpp"

#include "process_tree.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

namespace kalvo {

// The moved-from object gets pid -1 and settled true, so its destructor signals nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pipes_(std::move(other.pipes_)),
      settled_(std::exchange(other.settled_, true)),
      status_(other.status_) {}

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

// Asks about the leader without reaping it, so that its pid stays reserved until reap().
ChildProcess::Poll ChildProcess::try_wait() {
  if (settled_) return Poll::Ended;
  siginfo_t info{};
  int got;
  do got = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    settled_ = true;
    return Poll::Failed;
  }
  // With WNOHANG and no ended child, waitid leaves si_pid zero, which the zeroed info keeps.
  if (info.si_pid == 0) return Poll::Running;
  return reap() ? Poll::Ended : Poll::Failed;
}

bool ChildProcess::wait() {
  if (settled_) return status_.has_value();
  siginfo_t info{};
  int got;
  do got = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    settled_ = true;
    return false;
  }
  return reap();
}

// The leader has ended: what is left of its tree goes with it, then the leader is reaped.
bool ChildProcess::reap() {
  end_tree(pid_, pipes_);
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
  // The pause doubles from 1 ms up to a 20 ms cap: 1, 2, 4, 8, 16, 20, 20 ms, so a quick exit is
  // seen soon without a busy loop.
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
  end_tree(pid_, pipes_);
  wait();
}

}  // namespace kalvo

#pragma once
// One started child process, the leader of a session of its own: kills and reaps it when
// dropped while it still runs. Reaping it also ends what is left of its tree.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <vector>

namespace kalvo {

class ChildProcess {
 public:
  enum class Poll { Running, Ended, Failed };

  // `pipes`: the inodes of the pipes it was given, which tell its tree's members apart.
  ChildProcess(pid_t pid, std::vector<ino_t> pipes) : pid_(pid), pipes_(std::move(pipes)) {}
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // Reaped, or given up on after a failed wait: the pid is no longer ours to signal.
  bool settled() const { return settled_; }
  // The exit code when it ended by exiting; empty for a signal or a failed wait.
  std::optional<int> exit_code() const;

  // Reaps the child when it has ended, without blocking.
  Poll try_wait();
  // Blocks until the child has ended (repeated when interrupted); false when the wait failed.
  bool wait();
  // Waits until the deadline at most; true when the child is settled.
  bool wait_until(std::chrono::steady_clock::time_point deadline);
  // Ends its whole tree with SIGKILL (a failure is ignored), then a blocking wait.
  void kill_and_wait();

 private:
  bool reap();
  void record(int status);
  pid_t pid_;
  std::vector<ino_t> pipes_;
  bool settled_ = false;
  std::optional<int> status_;
};

}  // namespace kalvo

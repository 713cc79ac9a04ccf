#pragma once
// The one ordered writer of an engine's standard input. Messages are queued and written
// whole, one after the other, by a thread of its own, so a full pipe never holds the
// caller (nor any lock the caller holds). Dropping the writer ends a waiting write.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "unique_fd.hpp"

namespace kalvo {

class StdinWriter {
 public:
  // Called on the writer's thread once the bytes are written (empty) or failed (errno).
  using Done = std::function<void(std::optional<int> error)>;

  // Takes the write end of the pipe; throws std::system_error when no thread can be started.
  explicit StdinWriter(UniqueFd pipe);
  StdinWriter(const StdinWriter&) = delete;
  StdinWriter& operator=(const StdinWriter&) = delete;
  // Fails what is still queued with EPIPE, closes the pipe and joins the thread.
  ~StdinWriter();

  void send(std::string bytes, Done done);

 private:
  struct Message {
    std::string bytes;
    Done done;
  };
  void run();
  std::optional<int> write_all(const std::string& bytes);

  UniqueFd pipe_;
  UniqueFd wake_;  // an eventfd that ends a waiting write
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> queue_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace kalvo

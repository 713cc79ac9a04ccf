/*
 * Writes queued messages to an engine's input on one worker thread, in the order sent, and reports
 * each outcome through its callback. The pipe is made non-blocking, so a full pipe is waited on
 * with poll, which the eventfd wakes when the writer is destroyed.
 */
#include "stdin_writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kalvo {

StdinWriter::StdinWriter(UniqueFd pipe) : pipe_(std::move(pipe)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!wake_) throw std::system_error(errno, std::generic_category());
  int flags = ::fcntl(pipe_.get(), F_GETFL);
  ::fcntl(pipe_.get(), F_SETFL, flags | O_NONBLOCK);
  thread_ = std::thread([this] { run(); });
}

StdinWriter::~StdinWriter() {
  {
    std::lock_guard lock(mutex_);
    // Setting closing_ under the lock, then notifying and writing to the eventfd, wakes the thread
    // whether it waits for work or for room in the pipe.
    closing_ = true;
  }
  ready_.notify_one();
  uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
  thread_.join();
}

void StdinWriter::send(std::string bytes, Done done) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(bytes), std::move(done)});
  }
  ready_.notify_one();
}

void StdinWriter::run() {
  for (;;) {
    Message message;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (closing_) break;
      message = std::move(queue_.front());
      queue_.pop_front();
    }
    message.done(write_all(message.bytes));
  }
  std::deque<Message> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(queue_);
  }
  // Messages still queued at closing are answered with EPIPE, so no callback is left unrun.
  for (auto& message : left) message.done(EPIPE);
}

std::optional<int> StdinWriter::write_all(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(pipe_.get(), bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    pollfd fds[2] = {{pipe_.get(), POLLOUT, 0}, {wake_.get(), POLLIN, 0}};
    // A poll interrupted by a signal just loops back and tries the write again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return errno;
    // The engine is being dropped: the rest of this message will never be read.
    if (fds[1].revents & POLLIN) return EPIPE;
  }
  return std::nullopt;
}

}  // namespace kalvo

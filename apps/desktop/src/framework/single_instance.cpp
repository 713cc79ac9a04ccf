/*
 * Decides at launch whether this user already runs an instance: it either passes this launch's
 * working directory and arguments to that instance, or starts listening itself. start() first
 * holds a file lock from the runtime folder, then tries the socket path. A connection means a
 * running instance gets the message. ENOENT or ECONNREFUSED means no listener, so the path is
 * removed and bound anew. serve() polls an eventfd, the listening socket and up to kMaxReading
 * peers, and passes each complete message through parse_handoff to the callback. stop() sets the
 * flag, signals the eventfd and removes the socket file.
 */
#include "single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "os_error.hpp"
#include "utf8.hpp"

namespace kalvo::fw {

namespace {

using Clock = std::chrono::steady_clock;

// A peer that sends more than 1 MiB is dropped without a hand-off; the size is checked after each
// read, so the buffer may pass this by at most one read.
constexpr size_t kMaxMessage = 1 << 20;
constexpr size_t kMaxReading = 16;  // connections read at once; later ones wait in the backlog

// Owns one descriptor and closes it when destroyed; -1 means none. A move construction leaves the
// source at -1, while a move assignment swaps, so each descriptor is closed once.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor out without closing it, as start() does when SingleInstance takes over
  // the socket and eventfd.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// False when the path and its terminating NUL do not fit sun_path; a path of exactly sizeof
// sun_path bytes is refused.
bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The peer on the other end runs as this user.
bool same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // A failed SO_PEERCRED query counts as another user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// Retries after EINTR; a zero or failed send gives false. MSG_NOSIGNAL turns a closed peer into
// EPIPE instead of a SIGPIPE.
bool write_all(int fd, const std::string& data) {
  // Written in 8 KiB pieces, as a buffered writer would.
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, std::min<size_t>(8192, data.size() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Takes the lock, waiting `wait` at most. An error says why it is not held.
Result<Fd> take_lock(const std::string& path, std::chrono::milliseconds wait) {
  // O_NOFOLLOW refuses a symlink at the lock path; mode 0600 applies only when the file is
  // created.
  Fd lock(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return Error{"não foi possível abrir o trinco " + path + ": " + os_error_text(errno)};
  struct stat info {};
  if (::fstat(lock.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
    return Error{"o trinco " + path + " não é um ficheiro deste utilizador"};
  const auto deadline = Clock::now() + wait;
  // A non-blocking attempt every 5 ms lets the wait end at the deadline; with a 2000 ms wait that
  // is roughly 400 attempts.
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      return Error{"não foi possível trancar " + path + ": " + os_error_text(errno)};
    if (Clock::now() >= deadline) return Error{"o trinco " + path + " continua ocupado"};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The flock is held for as long as the returned Fd lives.
  return lock;
}

}  // namespace

std::string single_instance_path(const std::string& identifier) { return "/tmp/" + identifier + "_si.sock"; }

Result<std::string> single_instance_lock_path(const std::string& identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or relative value gives no lock path.
  if (!runtime || runtime[0] != '/') return Error{"XDG_RUNTIME_DIR não está definida"};
  struct stat info {};
  // No group or other bits may be set, e.g. mode 0700 passes and 0755 fails.
  if (::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
    return Error{std::string("a pasta ") + runtime + " (XDG_RUNTIME_DIR) não é só deste utilizador"};
  return std::string(runtime) + "/" + identifier + "_si.lock";
}

// Example: cwd "/home/a" with args {"x","y"} gives "/home/a\0\0x\0y"; with no args the message
// ends in the two NULs.
std::string handoff_message(const std::string& cwd, const std::vector<std::string>& args) {
  std::string message = cwd;
  message.append(2, '\0');
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) message.push_back('\0');
    message += args[i];
  }
  return message;
}

// The directory runs up to the first double NUL, and the rest splits on each NUL. An empty tail
// still yields one empty argument, so a message built from no arguments parses back as {""}.
std::optional<Handoff> parse_handoff(const std::string& message) {
  if (!valid_utf8(message)) return std::nullopt;
  auto split = message.find(std::string(2, '\0'));
  if (split == std::string::npos) return std::nullopt;
  Handoff handoff{message.substr(0, split), {}};
  std::string rest = message.substr(split + 2);
  size_t start = 0;
  while (true) {
    auto end = rest.find('\0', start);
    handoff.args.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return handoff;
}

SingleInstance::Started SingleInstance::start(const std::string& path, const Result<std::string>& lock_path,
                                              const std::string& message, std::chrono::milliseconds lock_wait) {
  Started started{Outcome::Alone, nullptr, {}};
  // Each failure appends its reason and moves `started` out, so it is only called in a return.
  auto alone = [&started](std::string problem) {
    started.problems.push_back(std::move(problem));
    return std::move(started);
  };
  sockaddr_un addr;
  if (!fill_address(path, addr)) return alone("o caminho " + path + " é longo demais para um socket");

  // Held while deciding, so a second launch waits until the first one listens; without it
  // the check goes on, only two launches at the same moment may then both listen.
  std::optional<Fd> lock;
  // A missing lock is recorded as a problem but the check goes on; a lock that is taken stays held
  // until start() returns, by when the socket listens.
  if (!lock_path.ok()) {
    started.problems.push_back(lock_path.error() + ": sem trinco");
  } else if (auto taken = take_lock(lock_path.value(), lock_wait); taken.ok()) {
    lock.emplace(std::move(taken).value());
  } else {
    started.problems.push_back(taken.error() + ": sem trinco");
  }

  Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (client.get() < 0) return alone("sem socket: " + os_error_text(errno));
  if (::connect(client.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // A socket of another user is not our instance: hand nothing to it. A hand-off that
    // cannot be written means going on as if no instance ran, without listening.
    if (!same_user(client.get())) return alone("o socket " + path + " é de outro utilizador");
    if (!write_all(client.get(), message)) return alone("a entrega a " + path + " falhou: " + os_error_text(errno));
    started.outcome = Outcome::HandedOff;
    return started;
  } else if (errno != ENOENT && errno != ECONNREFUSED) {
    // Other connect errors, such as a permission denial, end the check without listening.
    return alone("não foi possível ligar a " + path + ": " + os_error_text(errno));
  }

  ::unlink(path.c_str());
  // The path was removed just before, so bind succeeds over a socket file that nothing listens on.
  // Non-blocking accept keeps serve() from stalling.
  Fd server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  Fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (server.get() < 0 || wake.get() < 0) return alone("sem socket: " + os_error_text(errno));
  mode_t old_mask = ::umask(0077);  // owner-only socket file
  int bound = ::bind(server.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  // The backlog holds connections while serve() reads kMaxReading at once.
  if (bound < 0 || ::listen(server.get(), 16) < 0)
    return alone("não foi possível ouvir em " + path + ": " + os_error_text(errno));
  started.outcome = Outcome::Listening;
  started.listener.reset(new SingleInstance(path, server.release(), wake.release()));
  return started;
}

// stop() first, so the socket file is removed; a second stop() does nothing.
SingleInstance::~SingleInstance() {
  stop();
  ::close(fd_);
  ::close(wake_);
}

void SingleInstance::serve(const std::function<void(Handoff)>& on_handoff) {
  struct Reading {
    Fd peer;
    std::string message;
    Clock::time_point deadline;
  };
  std::vector<Reading> reading;
  std::vector<pollfd> fds;
  while (!stopped_.load()) {
    // Fixed layout: index 0 the eventfd, 1 the listener, 2 on the readers in `reading` order. With
    // kMaxReading readers the listener is polled for no events.
    fds.assign({{wake_, POLLIN, 0}, {fd_, static_cast<short>(reading.size() < kMaxReading ? POLLIN : 0), 0}});
    for (const auto& r : reading) fds.push_back({r.peer.get(), POLLIN, 0});
    // The timeout is the nearest reader deadline, rounded up and at least 0, so 1.2 ms left waits
    // 2 ms. With no readers poll waits indefinitely.
    int timeout = -1;
    if (!reading.empty()) {
      auto first = std::min_element(reading.begin(), reading.end(),
                                    [](const Reading& a, const Reading& b) { return a.deadline < b.deadline; });
      auto left = std::chrono::ceil<std::chrono::milliseconds>(first->deadline - Clock::now()).count();
      timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A stop() during poll returns here without reading.
    if (stopped_.load()) return;

    // Read what came; a connection that has sent its whole message, or failed, or run out of
    // time, is done. Walked from the back, so erasing keeps the other indices.
    const auto now = Clock::now();
    for (size_t i = reading.size(); i-- > 0;) {
      Reading& r = reading[i];
      bool done = false;
      // Any revents, POLLHUP or POLLERR included, leads to a read whose 0 or error result then
      // ends the connection.
      if (fds[i + 2].revents) {
        char buf[8192];
        ssize_t n = ::read(r.peer.get(), buf, sizeof buf);
        if (n > 0) {
          r.message.append(buf, static_cast<size_t>(n));
          done = r.message.size() > kMaxMessage;
        } else if (n == 0) {
          // End of stream marks a complete message; one that parse_handoff refuses is dropped.
          if (auto handoff = parse_handoff(r.message)) on_handoff(std::move(*handoff));
          done = true;
        } else {
          // EINTR and EAGAIN keep the connection for a later pass.
          done = errno != EINTR && errno != EAGAIN;
        }
      }
      // The deadline also ends a connection that never sent anything.
      if (done || now >= r.deadline) reading.erase(reading.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // One accept per pass; further queued connections wake the next poll.
    if (fds[1].revents & POLLIN) {
      Fd peer(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (peer.get() < 0) {
        // EINTR, ECONNABORTED and EAGAIN only skip this pass; any other accept error ends serve().
        if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) return;
      } else if (same_user(peer.get())) {
        // A peer of another user is closed as `peer` leaves scope.
        reading.push_back({std::move(peer), {}, Clock::now() + kHandoffLimit});
      }
    }
  }
}

void SingleInstance::stop() {
  // Only the first call signals and unlinks.
  if (stopped_.exchange(true)) return;
  // Writing 1 makes the eventfd readable, which wakes fds[0] in a blocked poll.
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);  // wakes a waiting serve()
  ::unlink(path_.c_str());
}

}  // namespace kalvo::fw

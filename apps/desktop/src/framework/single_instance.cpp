#include "single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "utf8.hpp"

namespace kalvo::fw {

namespace {

constexpr size_t kMaxMessage = 1 << 20;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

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
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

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

}  // namespace

std::string single_instance_path(const std::string& identifier) { return "/tmp/" + identifier + "_si.sock"; }

std::string handoff_message(const std::string& cwd, const std::vector<std::string>& args) {
  std::string message = cwd;
  message.append(2, '\0');
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) message.push_back('\0');
    message += args[i];
  }
  return message;
}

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

std::pair<SingleInstance::Outcome, std::unique_ptr<SingleInstance>> SingleInstance::start(const std::string& path,
                                                                                          const std::string& message) {
  sockaddr_un addr;
  if (!fill_address(path, addr)) return {Outcome::Alone, nullptr};

  // Held while deciding, so a second launch waits until the first one listens.
  Fd lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() >= 0) {
    while (::flock(lock.get(), LOCK_EX) < 0 && errno == EINTR) {
    }
  }

  Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (client.get() < 0) return {Outcome::Alone, nullptr};
  if (::connect(client.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // A socket of another user is not our instance: hand nothing to it. A hand-off that
    // cannot be written means going on as if no instance ran, without listening.
    if (same_user(client.get()) && write_all(client.get(), message)) return {Outcome::HandedOff, nullptr};
    return {Outcome::Alone, nullptr};
  } else if (errno != ENOENT && errno != ECONNREFUSED) {
    return {Outcome::Alone, nullptr};
  }

  ::unlink(path.c_str());
  Fd server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (server.get() < 0) return {Outcome::Alone, nullptr};
  mode_t old_mask = ::umask(0077);  // owner-only socket file
  int bound = ::bind(server.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  if (bound < 0 || ::listen(server.get(), 16) < 0) return {Outcome::Alone, nullptr};
  return {Outcome::Listening, std::unique_ptr<SingleInstance>(new SingleInstance(path, server.release()))};
}

SingleInstance::~SingleInstance() {
  stop();
  ::close(fd_);
}

void SingleInstance::serve(const std::function<void(Handoff)>& on_handoff) {
  while (!stopped_.load()) {
    int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Fd peer(conn);
    if (stopped_.load()) return;
    if (!same_user(peer.get())) continue;
    std::string message;
    char buf[8192];
    while (message.size() <= kMaxMessage) {
      ssize_t n = ::read(peer.get(), buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      message.append(buf, static_cast<size_t>(n));
    }
    if (message.size() > kMaxMessage) continue;
    if (auto handoff = parse_handoff(message)) on_handoff(std::move(*handoff));
  }
}

void SingleInstance::stop() {
  if (stopped_.exchange(true)) return;
  ::shutdown(fd_, SHUT_RDWR);  // wakes a blocked accept
  ::unlink(path_.c_str());
}

}  // namespace kalvo::fw

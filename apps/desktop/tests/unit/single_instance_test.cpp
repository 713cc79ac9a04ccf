/*
 * Tests the single-instance launch: a Unix socket under /tmp and an exclusive lock file in the
 * user's XDG_RUNTIME_DIR decide which launch listens, and each later launch hands its working
 * folder and arguments to the listener as one NUL-separated message. Serving runs a listener's
 * serve loop on a thread and gathers what it hears into Heard, which the test thread polls through
 * eventually. RuntimeFolder points XDG_RUNTIME_DIR at an owner-only temporary folder for one test.
 * The tests that need another user's files or processes run only as root and skip otherwise.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine_support.hpp"
#include "framework/single_instance.hpp"

namespace kalvo::fw {
namespace {

using test::eventually;
using test::ScopedEnv;
using test::TempDir;

// The user and group id given to files and processes that must belong to another user.
constexpr uid_t kNobody = 65534;

std::string temp_path(const char* name) {
  // The process id keeps socket paths from colliding between concurrent test runs.
  return "/tmp/kalvo-test-" + std::to_string(::getpid()) + "-" + name + "_si.sock";
}

// A runtime folder of this user's alone, as a session gives one.
struct RuntimeFolder {
  TempDir dir;
  // Declared after dir, so dir exists when its path is read, and the variable is restored when the
  // struct goes away.
  ScopedEnv env{"XDG_RUNTIME_DIR", dir.path()};
  // The folder must be owner-only, since single_instance_lock_path rejects a folder others can
  // enter, as the 0755 case shows.
  RuntimeFolder() { ::chmod(dir.path().c_str(), 0700); }
  std::string lock(const char* name) const { return dir / (std::string(name) + "_si.lock"); }
};

// What a listener hears, read from the test thread.
struct Heard {
  // Guards handoffs, which the serve thread appends to while the test thread reads the count.
  std::mutex mutex;
  std::vector<Handoff> handoffs;
  size_t count() {
    std::lock_guard lock(mutex);
    return handoffs.size();
  }
};

// Serves `listener` on a thread of its own until stopped.
class Serving {
 public:
  explicit Serving(SingleInstance& listener) : listener_(listener) {
    // The thread starts in the constructor body, after heard and listener_ are built, so the
    // callback never sees an unbuilt member.
    thread_ = std::thread([this] {
      listener_.serve([this](Handoff h) {
        std::lock_guard lock(heard.mutex);
        heard.handoffs.push_back(std::move(h));
      });
    });
  }
  ~Serving() {
    // stop must come first so that serve returns; otherwise join would wait forever.
    listener_.stop();
    thread_.join();
  }
  Heard heard;

 private:
  SingleInstance& listener_;
  std::thread thread_;
};

int connect_to(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // strncpy copies at most one byte less than sun_path, and the zeroed address keeps that last
  // byte as the terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  // A failed connect only records a failure, and the descriptor is still returned.
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  return fd;
}

// The other end has closed the connection.
bool closed_by_peer(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  // A zero-timeout poll that reports data, followed by recv returning 0, means end of stream. A
  // waiting byte makes recv return 1 and reads as still open.
  return ::poll(&p, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

TEST(SingleInstance, HandoffMessageLayout) {
  std::string message = handoff_message("/home/ana", {"/usr/bin/kalvo", "--hidden", ""});
  // The layout is the folder, two NULs, then the arguments joined by single NULs: 9 + 2 + 14 + 1 +
  // 8 + 1 = 35, where the trailing empty argument adds nothing after its separator.
  EXPECT_EQ(message, std::string("/home/ana\0\0/usr/bin/kalvo\0--hidden\0", 35));
  auto parsed = parse_handoff(message);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->cwd, "/home/ana");
  EXPECT_EQ(parsed->args, (std::vector<std::string>{"/usr/bin/kalvo", "--hidden", ""}));
  EXPECT_FALSE(parse_handoff(std::string("/x\0\0\xFF", 5)));  // not UTF-8: ignored
  // An empty folder still parses: two leading NULs give cwd "" and the argument "a".
  EXPECT_EQ(parse_handoff(std::string("\0\0a", 3))->cwd, "");
  // The socket sits directly in /tmp, named after the id with "_si.sock".
  EXPECT_EQ(single_instance_path("app.kalvo.desktop"), "/tmp/app.kalvo.desktop_si.sock");
}

// The lock is kept where no other user can create or hold it, never beside the socket in /tmp.
TEST(SingleInstance, TheLockLivesInTheUsersRuntimeFolderOnly) {
  RuntimeFolder runtime;
  auto path = single_instance_lock_path("app.kalvo.desktop");
  ASSERT_TRUE(path.ok());
  // The lock is the runtime folder joined with the id and "_si.lock".
  EXPECT_EQ(path.value(), runtime.lock("app.kalvo.desktop"));

  ::chmod(runtime.dir.path().c_str(), 0755);
  EXPECT_EQ(single_instance_lock_path("x").error(),
            "a pasta " + runtime.dir.path() + " (XDG_RUNTIME_DIR) não é só deste utilizador");
  // An unset variable and a relative path both give the same not-defined error.
  for (std::optional<std::string> unusable : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
    ScopedEnv env("XDG_RUNTIME_DIR", unusable);
    EXPECT_EQ(single_instance_lock_path("x").error(), "XDG_RUNTIME_DIR não está definida");
  }
}

TEST(SingleInstance, SecondLaunchHandsOffAndTheFirstHearsIt) {
  RuntimeFolder runtime;
  std::string path = temp_path("handoff");
  // The first launch's message is never sent, since it becomes the listener.
  auto first = SingleInstance::start(path, runtime.lock("handoff"), "unused");
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::Listening);
  EXPECT_TRUE(first.problems.empty());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // No group or other permission bits are set on the socket file.
  EXPECT_EQ(st.st_mode & 077, 0u);  // owner only
  {
    // Scoped so that ~Serving stops the listener before the socket file's removal is checked.
    Serving serving(*first.listener);
    auto second = SingleInstance::start(path, runtime.lock("handoff"), handoff_message("/w", {"kalvo", "--hidden"}));
    EXPECT_EQ(second.outcome, SingleInstance::Outcome::HandedOff);
    EXPECT_FALSE(second.listener);
    ASSERT_TRUE(eventually([&] { return serving.heard.count() == 1; }));
    EXPECT_EQ(serving.heard.handoffs[0].cwd, "/w");
    EXPECT_EQ(serving.heard.handoffs[0].args, (std::vector<std::string>{"kalvo", "--hidden"}));
  }
  EXPECT_NE(::access(path.c_str(), F_OK), 0);  // removed on stop
}

// A same-user client that connects and says nothing holds back no later hand-off, and is
// let go once its time is up.
TEST(SingleInstance, ASilentClientHoldsBackNoLaterHandoff) {
  RuntimeFolder runtime;
  std::string path = temp_path("silent");
  auto first = SingleInstance::start(path, runtime.lock("silent"), "");
  ASSERT_EQ(first.outcome, SingleInstance::Outcome::Listening);
  Serving serving(*first.listener);
  // The silent connection is made before the second launch, so it is already waiting when the
  // hand-off arrives.
  int silent = connect_to(path);
  auto second = SingleInstance::start(path, runtime.lock("silent"), handoff_message("/w", {"kalvo"}));
  ASSERT_EQ(second.outcome, SingleInstance::Outcome::HandedOff);
  ASSERT_TRUE(eventually([&] { return serving.heard.count() == 1; }, std::chrono::seconds(10)));
  EXPECT_FALSE(closed_by_peer(silent));  // heard while the silent one still waits
  // The listener drops the silent client itself once that client's time runs out.
  EXPECT_TRUE(eventually([&] { return closed_by_peer(silent); }, std::chrono::seconds(10)));
  ::close(silent);
}

TEST(SingleInstance, StaleSocketFileIsReplaced) {
  RuntimeFolder runtime;
  std::string path = temp_path("stale");
  {
    auto dead = SingleInstance::start(path, runtime.lock("stale"), "");
    ASSERT_EQ(dead.outcome, SingleInstance::Outcome::Listening);
    // Simulate a crash: the socket closes but its file stays.
    std::string keep = path + ".keep";
    // The extra hard link keeps the socket file's inode alive when the listener removes its path.
    ASSERT_EQ(::link(path.c_str(), keep.c_str()), 0);
    dead.listener.reset();
    // Renaming the link back leaves a socket file with nobody listening, as after a crash.
    ASSERT_EQ(::rename(keep.c_str(), path.c_str()), 0);
  }
  ASSERT_EQ(::access(path.c_str(), F_OK), 0);
  auto fresh = SingleInstance::start(path, runtime.lock("stale"), "");
  EXPECT_EQ(fresh.outcome, SingleInstance::Outcome::Listening);
}

TEST(SingleInstance, SimultaneousLaunchesAgreeOnOne) {
  RuntimeFolder runtime;
  std::string path = temp_path("race");
  std::atomic<int> listening{0}, handed{0};
  // The owners keep every listener alive until the test ends, so a finished winner cannot free the
  // path for a later launch.
  std::vector<std::unique_ptr<SingleInstance>> owners(8);
  std::vector<std::thread> launches;
  for (int i = 0; i < 8; ++i)
    launches.emplace_back([&, i] {
      auto started = SingleInstance::start(path, runtime.lock("race"), handoff_message("/", {"kalvo"}));
      if (started.outcome == SingleInstance::Outcome::Listening) ++listening;
      if (started.outcome == SingleInstance::Outcome::HandedOff) ++handed;
      owners[i] = std::move(started.listener);
    });
  for (auto& t : launches) t.join();
  // Of eight racing launches exactly one listens and the other seven hand off.
  EXPECT_EQ(listening.load(), 1);
  EXPECT_EQ(handed.load(), 7);
}

// A lock that cannot be had in time, or at all, costs a line and a bounded wait, never the launch.
TEST(SingleInstance, ALockThatCannotBeHadIsReportedAndTheLaunchGoesOn) {
  RuntimeFolder runtime;
  const std::string lock = runtime.lock("held");
  // The lock is held through a separate open descriptor, so start cannot take it within its 100 ms
  // wait.
  int holder = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  auto held = SingleInstance::start(temp_path("held"), lock, "", std::chrono::milliseconds(100));
  // Without the lock the launch still listens and reports one problem.
  EXPECT_EQ(held.outcome, SingleInstance::Outcome::Listening);
  EXPECT_EQ(held.problems, std::vector<std::string>{"o trinco " + lock + " continua ocupado: sem trinco"});
  ::close(holder);

  // An Error in place of a lock path is reported as a problem, and the launch still listens.
  auto unset = SingleInstance::start(temp_path("unset"), Error{"XDG_RUNTIME_DIR não está definida"}, "");
  EXPECT_EQ(unset.outcome, SingleInstance::Outcome::Listening);
  EXPECT_EQ(unset.problems, std::vector<std::string>{"XDG_RUNTIME_DIR não está definida: sem trinco"});

  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root";
  const std::string foreign = runtime.lock("foreign");
  std::ofstream(foreign).put('x');
  // The lock file now belongs to another user, which start refuses to use as its lock.
  ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
  auto theirs = SingleInstance::start(temp_path("foreign"), foreign, "");
  EXPECT_EQ(theirs.outcome, SingleInstance::Outcome::Listening);
  EXPECT_EQ(theirs.problems,
            std::vector<std::string>{"o trinco " + foreign + " não é um ficheiro deste utilizador: sem trinco"});
}

// Another user's process listening on the socket's path gets no hand-off; the launch says so.
TEST(SingleInstance, AForeignListenerIsReportedAndGetsNothing) {
  // Needs root so the forked child can become another user.
  if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs root";
  RuntimeFolder runtime;
  const std::string path = temp_path("foreign-listener");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  // The child creates the socket, switches to the other user before bind so the socket file is
  // theirs, and signals through the pipe once listening.
  if (pid == 0) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
    ::umask(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  // Blocks until the child listens, so start always meets a live foreign listener.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  auto started = SingleInstance::start(path, runtime.lock("foreign-listener"), handoff_message("/", {"kalvo"}));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::unlink(path.c_str());
  // Alone: the launch neither listens nor hands off, and reports the socket's other owner.
  EXPECT_EQ(started.outcome, SingleInstance::Outcome::Alone);
  EXPECT_EQ(started.problems, std::vector<std::string>{"o socket " + path + " é de outro utilizador"});
}

}  // namespace
}  // namespace kalvo::fw

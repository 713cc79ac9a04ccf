#include "spawn.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace kalvo {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

int make_pipe(Pipe& out) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  out.read.reset(fds[0]);
  out.write.reset(fds[1]);
  return 0;
}

int open_null(UniqueFd& out, int flags) {
  out.reset(::open("/dev/null", flags | O_CLOEXEC));
  return out ? 0 : errno;
}

// The files the child tries in turn: the path itself, or each folder of PATH for a bare name.
std::vector<std::string> exec_candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    // A relative path names a file from the app's own folder, whatever folder the child gets.
    std::error_code no_folder;
    auto absolute = std::filesystem::absolute(program, no_folder);
    return {no_folder ? program : absolute.string()};
  }
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/bin:/usr/bin";
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    size_t colon = folders.find(':', start);
    std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    out.push_back((folder.empty() ? "." : folder) + "/" + program);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

// Orphans of an engine's tree come to the app rather than to init, so the app can end them.
void become_subreaper() {
  static std::once_flag once;
  std::call_once(once, [] { ::prctl(PR_SET_CHILD_SUBREAPER, 1); });
}

void close_from(int first, int keep) {
  if (::syscall(SYS_close_range, first, keep - 1, 0) == 0 && ::syscall(SYS_close_range, keep + 1, ~0U, 0) == 0) return;
  for (int fd = first; fd < 4096; ++fd)
    if (fd != keep) ::close(fd);
}

[[noreturn]] void fail_in_child(int report) {
  int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

// Between fork and exec only async-signal-safe calls: everything was made ready before.
[[noreturn]] void exec_in_child(pid_t parent, const int streams[3], const char* cwd, char* const* argv,
                                const std::vector<const char*>& files, int report) {
  // Dies with the app, however the app ends; a parent already gone is not waited for.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report);
  if (::getppid() != parent) ::_exit(127);
  // A session of its own: its group, and what it starts that stays in the session, are
  // known as its own even once the engine itself has gone.
  if (::setsid() < 0) fail_in_child(report);
  // The shell ignores SIGPIPE and its threads may block signals; the child starts clean.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);  // NOLINT(concurrency-mt-unsafe): the forked child has one thread
  // Moved above the standard numbers first, so that none is overwritten before it is used.
  int high[3];
  for (int i = 0; i < 3; ++i)
    if ((high[i] = ::fcntl(streams[i], F_DUPFD_CLOEXEC, 10)) < 0) fail_in_child(report);
  for (int i = 0; i < 3; ++i)
    if (::dup2(high[i], i) < 0) fail_in_child(report);
  if (cwd && ::chdir(cwd) != 0) fail_in_child(report);
  // Libraries open descriptors without close-on-exec; the child gets its three streams only.
  close_from(3, report);
  int error = ENOENT;
  for (const char* file : files) {
    ::execve(file, argv, environ);
    if (errno == EACCES)
      error = EACCES;
    else if (errno != ENOENT && errno != ENOTDIR && errno != ESTALE) {
      error = errno;
      break;
    }
  }
  errno = error;
  fail_in_child(report);
}

}  // namespace

std::variant<Spawned, int> spawn_child(const SpawnPlan& plan) {
  if (plan.program.empty()) return ENOENT;
  Pipe in, out, err, report;
  UniqueFd null_in, null_err;
  if (int e = plan.pipe_stdin ? make_pipe(in) : open_null(null_in, O_RDONLY)) return e;
  if (int e = make_pipe(out)) return e;
  if (int e = plan.pipe_stderr ? make_pipe(err) : open_null(null_err, O_WRONLY)) return e;
  if (int e = make_pipe(report)) return e;
  const int streams[3] = {plan.pipe_stdin ? in.read.get() : null_in.get(), out.write.get(),
                          plan.pipe_stderr ? err.write.get() : null_err.get()};

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(plan.program.c_str()));
  for (const auto& a : plan.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> candidates = exec_candidates(plan.program);
  std::vector<const char*> files;
  files.reserve(candidates.size());
  for (const auto& c : candidates) files.push_back(c.c_str());
  // What the child's tree holds of these pipes tells its members once their parents are gone.
  std::vector<ino_t> pipes;
  for (int fd : {in.read.get(), out.read.get()}) {
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) pipes.push_back(st.st_ino);
  }

  become_subreaper();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return errno;
  if (pid == 0)
    exec_in_child(parent, streams, plan.cwd ? plan.cwd->c_str() : nullptr, argv.data(), files, report.write.get());

  report.write.reset();
  int error = 0;
  ssize_t got;
  do got = ::read(report.read.get(), &error, sizeof error);
  while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof error)) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  return Spawned{ChildProcess(pid, std::move(pipes)), std::move(in.write), std::move(out.read), std::move(err.read),
                 UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))};
}

}  // namespace kalvo

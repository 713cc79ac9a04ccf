#include "spawn.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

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

struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct Attributes {
  posix_spawnattr_t attr;
  Attributes() { posix_spawnattr_init(&attr); }
  ~Attributes() { posix_spawnattr_destroy(&attr); }
};

}  // namespace

std::variant<Spawned, int> spawn_child(const SpawnPlan& plan) {
  Pipe in, out, err;
  if (int e = plan.pipe_stdin ? make_pipe(in) : 0) return e;
  if (int e = make_pipe(out)) return e;
  if (int e = plan.pipe_stderr ? make_pipe(err) : 0) return e;

  FileActions files;
  auto* fa = &files.actions;
  if (plan.pipe_stdin)
    posix_spawn_file_actions_adddup2(fa, in.read.get(), STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(fa, out.write.get(), STDOUT_FILENO);
  if (plan.pipe_stderr)
    posix_spawn_file_actions_adddup2(fa, err.write.get(), STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (plan.cwd) posix_spawn_file_actions_addchdir_np(fa, plan.cwd->c_str());
  // Libraries open descriptors without close-on-exec; the child gets its three streams only.
  posix_spawn_file_actions_addclosefrom_np(fa, STDERR_FILENO + 1);

  // The shell ignores SIGPIPE and its threads may block signals; the child starts clean.
  Attributes attributes;
  sigset_t none, pipe_only;
  sigemptyset(&none);
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes.attr, &none);
  posix_spawnattr_setsigdefault(&attributes.attr, &pipe_only);
  // A group of its own, so that ending the child also ends what it started.
  posix_spawnattr_setpgroup(&attributes.attr, 0);
  posix_spawnattr_setflags(&attributes.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(plan.program.c_str()));
  for (const auto& a : plan.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  bool search_path = plan.program.find('/') == std::string::npos;
  // A relative path names a file from the app's own folder, whatever folder the child gets.
  std::error_code no_folder;
  std::string file = plan.program;
  if (!search_path) file = std::filesystem::absolute(plan.program, no_folder).string();
  if (no_folder) file = plan.program;
  int e = search_path ? posix_spawnp(&pid, file.c_str(), fa, &attributes.attr, argv.data(), environ)
                      : posix_spawn(&pid, file.c_str(), fa, &attributes.attr, argv.data(), environ);
  if (e != 0) return e;
  return Spawned{ChildProcess(pid), std::move(in.write), std::move(out.read), std::move(err.read),
                 UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))};
}

}  // namespace kalvo

/*
 * Finds and ends a child's whole process tree from /proc. read_processes takes each process's
 * parent, session and, for the app's own children, the pipe inodes they hold. tree_members picks
 * the root, its session, the holders of its pipes and all their descendants. end_tree stops those
 * members in rounds until no new one appears, kills them all, and reaps the ones that came to the
 * app, leaving the root to its owner.
 */
#include "process_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace kalvo {
namespace {

// A tree that forks faster than it is stopped gives up after this many readings.
constexpr int kMaxRounds = 100;
// How long the killed members that came to the app are waited for.
constexpr auto kReapBound = std::chrono::seconds(2);

std::vector<pid_t> numbered_entries(const std::string& folder) {
  std::vector<pid_t> out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    long n = std::strtol(entry->d_name, &end, 10);
    // Only names parsed whole as a non-negative number count, so ".", ".." and "self" are skipped.
    if (end != entry->d_name && *end == '\0' && n >= 0) out.push_back(static_cast<pid_t>(n));
  }
  ::closedir(dir);
  return out;
}

std::vector<ino_t> held_pipes(pid_t pid) {
  std::vector<ino_t> out;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  for (pid_t fd : numbered_entries(folder)) {
    char target[64];
    std::string link = folder + "/" + std::to_string(fd);
    // readlink does not terminate its result, so one byte is kept for the terminator written
    // below.
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    constexpr std::string_view kPipe = "pipe:[";
    // A pipe descriptor reads as "pipe:[inode]"; the number is kept only when a "]" follows it
    // directly.
    if (std::string_view(target).substr(0, kPipe.size()) != kPipe) continue;
    char* end = nullptr;
    const unsigned long inode = std::strtoul(target + kPipe.size(), &end, 10);
    if (end != target + kPipe.size() && *end == ']') out.push_back(static_cast<ino_t>(inode));
  }
  return out;
}

}  // namespace

std::string read_proc_file(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// Fields after the command name, which may itself hold spaces and parentheses.
bool read_stat(pid_t pid, ProcessEntry& entry) {
  const std::string text = read_proc_file("/proc/" + std::to_string(pid) + "/stat");
  // The last ")" ends the command name, so a name holding ")" or spaces cannot shift the fields;
  // after it come state, parent, group and session.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  char state = 0;
  int ppid = 0, group = 0, session = 0;
  if (!(fields >> state >> ppid >> group >> session)) return false;
  entry.pid = pid;
  entry.ppid = ppid;
  entry.session = session;
  entry.zombie = state == 'Z';
  return true;
}

std::vector<pid_t> tree_members(const std::vector<ProcessEntry>& processes, pid_t root, const std::vector<ino_t>& pipes,
                                pid_t self) {
  std::multimap<pid_t, pid_t> children;
  std::vector<pid_t> queue;
  for (const auto& p : processes) {
    children.emplace(p.ppid, p.pid);
    bool holds = std::any_of(p.pipes.begin(), p.pipes.end(),
                             [&](ino_t inode) { return std::find(pipes.begin(), pipes.end(), inode) != pipes.end(); });
    // Members are seeded by the root, anything in its session (after setsid the root's session id
    // is its pid), and any process holding one of the pipes.
    if (p.pid == root || p.session == root || holds) queue.push_back(p.pid);
  }
  std::set<pid_t> members;
  while (!queue.empty()) {
    pid_t pid = queue.back();
    queue.pop_back();
    // The app itself is never taken nor walked through, so its other children stay out unless
    // seeded; a pid reached twice is skipped.
    if (pid == self || !members.insert(pid).second) continue;
    for (auto [it, end] = children.equal_range(pid); it != end; ++it) queue.push_back(it->second);
  }
  return {members.begin(), members.end()};
}

std::vector<ProcessEntry> read_processes(pid_t self) {
  std::vector<ProcessEntry> out;
  for (pid_t pid : numbered_entries("/proc")) {
    ProcessEntry entry;
    if (!read_stat(pid, entry)) continue;
    // Pipes are read only for living direct children of the app, since orphaned members of a tree
    // are reparented to the app as its subreaper.
    if (entry.ppid == self && !entry.zombie) entry.pipes = held_pipes(pid);
    out.push_back(std::move(entry));
  }
  return out;
}

// Stopped first, reading again until no new member shows, so that none forks past the kill.
void end_tree(pid_t root, const std::vector<ino_t>& pipes) {
  const pid_t self = ::getpid();
  std::set<pid_t> members;
  // If round 1 finds the root and one child that forks before its SIGSTOP, round 2 finds and stops
  // the grandchild, and round 3, finding nothing new, ends the loop.
  for (int round = 0; round < kMaxRounds; ++round) {
    bool grew = false;
    auto processes = read_processes(self);
    for (pid_t pid : tree_members(processes, root, pipes, self)) {
      if (!members.insert(pid).second) continue;
      grew = true;
      ::kill(pid, SIGSTOP);
    }
    if (!grew) break;
  }
  for (pid_t pid : members) ::kill(pid, SIGKILL);
  // The root is left for its owner to reap, so its pid and session id stay reserved.
  members.erase(root);
  const auto deadline = std::chrono::steady_clock::now() + kReapBound;
  while (!members.empty() && std::chrono::steady_clock::now() < deadline) {
    for (auto it = members.begin(); it != members.end();) {
      int status;
      // A member counts as gone once waitpid reaps it or it no longer exists; a member that is not
      // the app's child can only pass the second test.
      bool gone = ::waitpid(*it, &status, WNOHANG) == *it || (::kill(*it, 0) < 0 && errno == ESRCH);
      it = gone ? members.erase(it) : std::next(it);
    }
    if (!members.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace kalvo

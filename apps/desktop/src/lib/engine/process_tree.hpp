#pragma once
// What is left of a child's process tree, read from /proc, and how it is ended. The app is a
// child subreaper, so a member whose parent has gone comes to the app; it is still told as a
// member by the child's session or by holding one of the child's pipes.
#include <sys/types.h>

#include <vector>

namespace kalvo {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t ppid = 0;
  pid_t session = 0;
  bool zombie = false;
  std::vector<ino_t> pipes;  // the pipes it holds; read only for the app's own children
};

// The members of `root`'s tree: the root, every process of its session, every process holding
// one of `pipes`, and their descendants. Never `self`.
std::vector<pid_t> tree_members(const std::vector<ProcessEntry>& processes, pid_t root, const std::vector<ino_t>& pipes,
                                pid_t self);

// Every process in /proc; the pipes only of the children of `self`.
std::vector<ProcessEntry> read_processes(pid_t self);

// Stops every member but leaves the root unsignalled when it has already ended, then kills
// them all and reaps those that came to the app. The root itself is not reaped: its owner does
// that after, so its pid (and session id) stays reserved while the tree is read.
void end_tree(pid_t root, const std::vector<ino_t>& pipes);

}  // namespace kalvo

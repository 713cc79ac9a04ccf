#pragma once
// What is left of a child's process tree, read from /proc, and how it is ended. The app is a
// child subreaper, so a member whose parent has gone comes to the app; it is still told as a
// member by the child's session or by holding one of the child's pipes.
#include <sys/types.h>

#include <string>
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

// A whole file of /proc, read with read(2): a process that ends while its file is read fails
// the read with ESRCH, which a stream buffer throws. What was read before a failure, if any.
std::string read_proc_file(const std::string& path);

// The process's parent, session and state from /proc; false once it has gone.
bool read_stat(pid_t pid, ProcessEntry& entry);

// Every process in /proc; the pipes only of the children of `self`.
std::vector<ProcessEntry> read_processes(pid_t self);

// Stops every member but leaves the root unsignalled when it has already ended, then kills
// them all and reaps those that came to the app. The root itself is not reaped: its owner does
// that after, so its pid (and session id) stays reserved while the tree is read.
void end_tree(pid_t root, const std::vector<ino_t>& pipes);

}  // namespace kalvo

#pragma once
// Starts a program in a process group of its own, with its standard streams piped or sent to
// the null device and no other descriptor of the shell.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "child_process.hpp"
#include "unique_fd.hpp"

namespace kalvo {

struct SpawnPlan {
  std::string program;  // a path, or a bare name looked up on PATH
  std::vector<std::string> args;
  bool pipe_stdin = false;         // else the null device
  bool pipe_stderr = false;        // else the null device
  std::optional<std::string> cwd;  // else the application's own
};

struct Spawned {
  ChildProcess child;
  UniqueFd stdin_writer;   // when piped
  UniqueFd stdout_reader;  // always piped
  UniqueFd stderr_reader;  // when piped
  UniqueFd ended;          // readable once the child has ended; none without pidfd support
};

// The started child, or the error number of a failed start.
std::variant<Spawned, int> spawn_child(const SpawnPlan& plan);

}  // namespace kalvo

#pragma once
// The shell's record of the local engine behind one lock.
#include <cstdint>
#include <memory>
#include <optional>

#include "child_process.hpp"
#include "framework/poison_mutex.hpp"
#include "stdin_writer.hpp"

namespace kalvo {

// The engine last started: running, or ended and not yet noticed by its reader.
struct AgentProcess {
  uint64_t engine_id;  // tells a reader its own engine from a later one
  ChildProcess process;
  std::unique_ptr<StdinWriter> stdin_writer;  // empty once the reader has closed the input
};

struct AgentState {
  PoisonMutex<std::optional<AgentProcess>> process;
};

}  // namespace kalvo

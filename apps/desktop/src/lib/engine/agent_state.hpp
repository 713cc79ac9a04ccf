#pragma once
// The shell's record of the local engine behind one lock.
#include <optional>

#include "../../framework/poison_mutex.hpp"

namespace kalvo {

struct AgentProcess {};

struct AgentState {
  PoisonMutex<std::optional<AgentProcess>> process;
};

}  // namespace kalvo

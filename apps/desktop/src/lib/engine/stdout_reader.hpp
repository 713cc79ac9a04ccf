#pragma once
#include <cstdint>

#include "framework/app.hpp"
#include "unique_fd.hpp"

namespace kalvo {

// The body of one engine's reader thread: relays each line as "kalvo-agent-line", then
// takes and reaps its own engine's record and sends one "kalvo-agent-exit".
void agent_stdout_reader(const fw::AppHandle& app, UniqueFd output, uint64_t engine_id);

}  // namespace kalvo

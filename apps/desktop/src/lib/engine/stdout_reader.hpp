#pragma once
#include <cstdint>

#include "framework/app.hpp"
#include "unique_fd.hpp"

namespace kalvo {

// The body of one engine's reader thread: relays each line as "kalvo-agent-line", then
// takes and reaps its own engine's record and sends one "kalvo-agent-exit". `ended` tells
// it when the engine has ended while a child of its own still holds the output.
void agent_stdout_reader(const fw::AppHandle& app, UniqueFd output, UniqueFd ended, uint64_t engine_id);

}  // namespace kalvo

#pragma once

namespace kalvo {

// Makes a write to an ended engine fail with EPIPE instead of ending the process.
// Called once at start-up, before any engine is started.
void ignore_sigpipe();

}  // namespace kalvo

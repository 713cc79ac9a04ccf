/*
 * Sets SIGPIPE to be ignored for the whole shell process.
 */
#include "sigpipe.hpp"

#include <csignal>

namespace kalvo {

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace kalvo

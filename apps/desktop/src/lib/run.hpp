#pragma once

namespace kalvo {

// The shell's entry: builds the app on the Linux backend and runs it to its end.
int run(int argc, char** argv);

}  // namespace kalvo

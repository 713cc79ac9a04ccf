#pragma once
#include "framework/app.hpp"

namespace kalvo {

// Creates what the desktop shows, in order; every piece is best effort and a failure
// writes one line to standard error.
void setup_desktop(const fw::AppHandle& app);

// Some launch argument is exactly "--hidden".
bool started_hidden(const std::vector<std::string>& args);

}  // namespace kalvo

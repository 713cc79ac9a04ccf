#pragma once
#include "framework/app.hpp"

namespace kalvo {

// The body of the tray action "update"'s thread: checks, then tells the user in a toast.
void check_updates_and_notify(const fw::AppHandle& app);

}  // namespace kalvo

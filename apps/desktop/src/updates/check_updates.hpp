#pragma once
#include "../framework/app.hpp"

namespace kalvo {

// The body of the tray action "update"'s thread: checks, then tells the user the outcome
// in a toast (or shows the main window with the update found).
void check_updates_and_notify(fw::AppHandle app);

}  // namespace kalvo

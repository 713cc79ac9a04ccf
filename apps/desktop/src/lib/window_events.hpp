#pragma once
// How the desktop behaves on window and run events: close to the tray, hide on blur,
// the last toast's agent on focus, reopen, and the engine stopped on exit.
#include "framework/app.hpp"

namespace kalvo {

void handle_window_event(const fw::AppHandle& app, fw::WindowEvent& event);
void on_run_event(const fw::AppHandle& app, const fw::RunEvent& event);

}  // namespace kalvo

/*
 * Installs an Xlib I/O error handler that writes an error line, runs the stored last step through
 * run_reporting, and then ends the process with _exit(1).
 */
#include "lost_display.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include "framework/error_line.hpp"

namespace kalvo::fw::gtk {

namespace {

std::function<void()>& last_step() {
  static std::function<void()> step;
  return step;
}

int lost(Display*) {
  write_error_line("a ligação ao ecrã (X11) perdeu-se");
  if (last_step()) run_reporting(last_step());
  ::_exit(1);
}

}  // namespace

void on_lost_display(std::function<void()> step) {
  last_step() = std::move(step);
  XSetIOErrorHandler(lost);
}

}  // namespace kalvo::fw::gtk

#include "main_window.hpp"

namespace kalvo {

void show_main_window(const fw::AppHandle& app) {
  auto main = app->window("main");
  if (!main) return;
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  (void)app->emit("kalvo-window-visible", true);
}

}  // namespace kalvo

#include "quick_window.hpp"

#include <chrono>
#include <system_error>
#include <thread>

#include "framework/error_line.hpp"
#include "generated/shell_events.hpp"
#include "placement.hpp"
#include "tray_panel.hpp"

namespace kalvo {

namespace {

constexpr double kQuickWidth = 680;
constexpr double kQuickShowHeight = 96;
constexpr double kQuickMinHeight = 96;
constexpr double kQuickMaxHeight = 720;
constexpr auto kDeliveryDelay = std::chrono::milliseconds(120);

}  // namespace

void toggle_quick_window(const fw::AppHandle& app) {
  auto quick = app->window("quick");
  if (!quick) return;
  if (quick->is_visible().value_or(false) && quick->is_focused().value_or(false))
    hide_quick_window(app);
  else
    show_quick_window(app);
}

void show_quick_window(const fw::AppHandle& app) {
  auto quick = app->window("quick");
  if (!quick) return;
  (void)quick->set_size({kQuickWidth, kQuickShowHeight});
  (void)quick->center();
  (void)quick->show();
  // A window manager may keep the place it gave a window before it was hidden (openbox
  // moves a quick window that grew past the screen): once mapped, ask for the centre again.
  (void)quick->center();
  (void)quick->set_focus();
  (void)app->emit(events::kQuickShow, nullptr);
}

void hide_quick_window(const fw::AppHandle& app) {
  if (auto quick = app->window("quick")) (void)quick->hide();
}

void deliver_quick_say(const fw::AppHandle& app, const std::string& text) {
  std::this_thread::sleep_for(kDeliveryDelay);  // resumes after interruptions
  (void)app->emit_to("quick", events::kQuickSay, text);
}

void on_quick_shortcut(const AppHandle& app, fw::ShortcutState state) {
  if (state == fw::ShortcutState::Pressed) toggle_quick_window(app);
}

CommandResult quick_say(const AppHandle& app, const std::string& text) {
  hide_tray_panel(app);
  show_quick_window(app);
  try {
    std::thread(deliver_quick_say, app, text).detach();
  } catch (const std::system_error& error) {
    fw::write_error_line(std::string("não foi possível entregar o texto à janela rápida: ") + error.what());
  }
  return resolved();
}

CommandResult quick_hide(const AppHandle& app) {
  hide_quick_window(app);
  return resolved();
}

CommandResult quick_resize(const AppHandle& app, double height) {
  if (auto quick = app->window("quick"))
    (void)quick->set_size({kQuickWidth, clamp_height(height, kQuickMinHeight, kQuickMaxHeight)});
  return resolved();
}

}  // namespace kalvo

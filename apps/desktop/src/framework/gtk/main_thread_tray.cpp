/*
 * Wraps a TrayIcon so its setters can be called from any thread. Each setter copies its argument
 * into a closure, and on_main sends that closure through MainDispatch::query and waits for the
 * Status it returns. The icon is held by a shared_ptr, so queued closures keep it alive. Off the
 * main thread, the destructor moves its reference into a posted empty closure.
 */
#include "main_thread_tray.hpp"

namespace kalvo::fw::gtk {

namespace {
constexpr const char* kNoLoop = "o ciclo principal não respondeu";
}

MainThreadTray::MainThreadTray(std::unique_ptr<TrayIcon> icon, std::shared_ptr<MainDispatch> dispatch)
    : icon_(std::move(icon)), dispatch_(std::move(dispatch)) {}

MainThreadTray::~MainThreadTray() {
  // The icon is released where it was made.
  if (!dispatch_->on_main()) dispatch_->post([icon = std::move(icon_)] {});
}

Status MainThreadTray::on_main(std::function<Status(TrayIcon&)> op) {
  auto answer =
      dispatch_->query<Status>([icon = icon_, op = std::move(op)]() -> std::optional<Status> { return op(*icon); });
  // An empty answer from query becomes the kNoLoop error.
  return answer ? *answer : Status(Error{kNoLoop});
}

Status MainThreadTray::set_image(const RgbaImage& image) {
  return on_main([image](TrayIcon& icon) { return icon.set_image(image); });
}

Status MainThreadTray::set_tooltip(const std::string& text) {
  return on_main([text](TrayIcon& icon) { return icon.set_tooltip(text); });
}

Status MainThreadTray::set_menu(const MenuSpec& menu) {
  return on_main([menu](TrayIcon& icon) { return icon.set_menu(menu); });
}

}  // namespace kalvo::fw::gtk

#pragma once
// A tray icon usable from any thread: each change is carried out on the main loop, where
// the facility's icon lives, and waits for its result.
#include <memory>

#include "framework/facilities.hpp"
#include "main_dispatch.hpp"

namespace kalvo::fw::gtk {

class MainThreadTray : public TrayIcon {
 public:
  MainThreadTray(std::unique_ptr<TrayIcon> icon, std::shared_ptr<MainDispatch> dispatch);
  ~MainThreadTray() override;
  Status set_image(const RgbaImage& image) override;
  Status set_tooltip(const std::string& text) override;
  Status set_menu(const MenuSpec& menu) override;

 private:
  Status on_main(std::function<Status(TrayIcon&)> op);
  std::shared_ptr<TrayIcon> icon_;
  std::shared_ptr<MainDispatch> dispatch_;
};

}  // namespace kalvo::fw::gtk

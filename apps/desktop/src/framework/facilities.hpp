#pragma once
// Platform facilities the shell uses beyond windows: tray icon, native menus, global
// shortcut, system notifications, start at login, link opener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "geometry.hpp"
#include "result.hpp"
#include "window.hpp"

namespace kalvo::fw {

struct MenuItem {
  std::string id;  // empty: an information-only item
  std::string text;
  bool enabled = true;
};
struct MenuCheckItem {
  std::string id;
  std::string text;
  bool checked = false;
  bool enabled = true;
};
struct MenuSeparator {};
struct MenuSubmenu;
using MenuNode = std::variant<MenuItem, MenuCheckItem, MenuSeparator, MenuSubmenu>;
struct MenuSubmenu {
  std::string text;
  std::vector<MenuNode> children;
  bool enabled = true;
};
using MenuSpec = std::vector<MenuNode>;

struct RgbaImage {
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, row-major
  uint32_t width = 0;
  uint32_t height = 0;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayClick {
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
  PhysicalRect icon_rect;  // the icon's rectangle on screen
};

struct TrayDef {
  std::string id;
  RgbaImage image;
  std::string tooltip;
  MenuSpec menu;
  bool menu_on_left_click = true;
  std::function<void(const std::string& item_id)> on_menu;  // main thread
  std::function<void(const TrayClick&)> on_click;           // main thread
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual Status set_image(const RgbaImage& image) = 0;
  virtual Status set_tooltip(const std::string& text) = 0;
  virtual Status set_menu(const MenuSpec& menu) = 0;
};

enum class ShortcutState { Pressed, Released };

class Facilities {
 public:
  virtual ~Facilities() = default;
  // Fails with the reason when the icon has nowhere to appear.
  virtual Result<std::unique_ptr<TrayIcon>> create_tray(TrayDef def) = 0;
  // Alt+Space; presses and releases reach the handler given at build time.
  virtual Status register_quick_shortcut() = 0;
  virtual Status show_notification(const std::string& title, const std::string& body) = 0;
  virtual Status set_autostart(bool enabled) = 0;
  virtual Result<bool> autostart_enabled() = 0;
  virtual Status open_url(const std::string& url) = 0;
};

}  // namespace kalvo::fw

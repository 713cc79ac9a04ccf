#pragma once
// Everything the framework must know before the app runs; built from constants.
#include <memory>
#include <string>
#include <vector>

#include "access_list.hpp"
#include "asset_table.hpp"
#include "facilities.hpp"
#include "window.hpp"

namespace kalvo::fw {

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::string authors;
  std::string short_name;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain; the single-instance socket derives from it
  WindowDef main_window;
  std::string dev_url;  // development server address (unused by release builds)
  std::vector<std::string> packaging_icons;
  std::string microphone_usage;  // the property list's one value
};

struct Context {
  AppConfig config;
  PackageInfo package;
  AccessList access;
  std::shared_ptr<const AssetTable> assets;
  RgbaImage window_icon;
  // The framework's page API first, then the facilities' page scripts.
  std::vector<std::string> page_scripts;
};

}  // namespace kalvo::fw

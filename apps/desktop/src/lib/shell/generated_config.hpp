#pragma once
// What the build generates from apps/desktop/config and the web client's output.
#include <memory>
#include <string>
#include <vector>

#include "framework/context.hpp"

namespace kalvo {

fw::AppConfig app_config();
fw::PackageInfo package_info();
fw::AccessList access_list();
fw::RgbaImage window_icon();
const std::vector<uint8_t>& tray_icon_png();
std::vector<std::string> page_scripts();
std::shared_ptr<const fw::AssetTable> embedded_assets();

}  // namespace kalvo

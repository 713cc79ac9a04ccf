#pragma once
// The one web context of the app: persistent website data, the own scheme serving the
// asset table, and WebKit automation when asked for.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/asset_table.hpp"

namespace kalvo::fw::gtk {

struct WebContextOptions {
  std::string identifier;  // names the data and cache directories
  std::string product_name;
  std::string version;
  std::shared_ptr<const AssetTable> assets;
  bool automation = false;
  // Automation asked for a browsing context: answer with an app view (or null).
  std::function<WebKitWebView*()> automation_view;
};

// The returned context is owned by the caller (g_object_unref).
WebKitWebContext* make_web_context(WebContextOptions options);

}  // namespace kalvo::fw::gtk

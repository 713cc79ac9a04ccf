#pragma once
// Makes a GtkWindow with its web view from a window definition and wires its signals to
// the app's hooks.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/facilities.hpp"
#include "framework/result.hpp"
#include "framework/window.hpp"
#include "gtk_window.hpp"

namespace kalvo::fw::gtk {

// Called on the main thread with the window's label.
struct WindowHooks {
  std::function<void(const std::string&, WebKitWebView*, JSCValue*, WebKitScriptMessageReply*)> message;
  std::function<void(const std::string&)> load_started;
  std::function<void(const std::string&)> load_finished;
  std::function<bool(const std::string&)> close_requested;  // true: prevented
  std::function<void(const std::string&, bool focused)> focus;
  std::function<void(const std::string&)> destroyed;
  std::function<void(const std::string& url)> open_external;
  std::function<void(const std::string&, WebKitWebProcessTerminationReason)> web_process_ended;
};

struct WindowEnv {
  WebKitWebContext* context = nullptr;
  WebKitWebView* related = nullptr;       // shares its web process when set
  std::vector<std::string> page_scripts;  // in order, top frame of the app's pages only
  const RgbaImage* icon = nullptr;
  bool automation = false;
  bool defer_page = false;  // a hidden window's page waits for GtkWebWindow::load_page or its first show
  std::shared_ptr<const WindowHooks> hooks;
};

Result<std::shared_ptr<GtkWebWindow>> build_window(const WindowDef& def, const WindowEnv& env,
                                                   std::shared_ptr<MainDispatch> dispatch);

}  // namespace kalvo::fw::gtk

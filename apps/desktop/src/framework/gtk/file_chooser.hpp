#pragma once
// The page's file picker as a dialog of its own window. While it is open, the focus it takes
// is not the window's loss; when it closes, the window takes the focus back. Leaving it for
// another application cancels it and counts as the window losing the focus.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace kalvo::fw::gtk {

struct FileChooserHooks {
  std::function<void(bool open)> open_changed;  // the dialog opened (true) or closed (false)
  std::function<void()> focus_left;             // the user went to another application
};

void install_file_chooser(GtkWidget* window, WebKitWebView* view, FileChooserHooks hooks);

}  // namespace kalvo::fw::gtk

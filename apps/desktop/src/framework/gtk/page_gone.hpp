#pragma once
// In place of a window's web view when its pages' process keeps ending: a plain message and a
// button that puts the view back and tries again. Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace kalvo::fw::gtk {

inline constexpr const char* kPageGoneText = "A página do Kalvo terminou várias vezes seguidas e não foi reaberta.";
inline constexpr const char* kTryAgainText = "Tentar de novo";

// Nothing when the window does not hold the view (the message is already there).
void show_page_gone(GtkWidget* window, WebKitWebView* view, std::function<void()> retry);

}  // namespace kalvo::fw::gtk

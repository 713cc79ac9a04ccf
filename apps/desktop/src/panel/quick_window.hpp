#pragma once
// The quick window "quick": summoned by Alt+Space, the tray action "quick" and quick_say.
#include <optional>
#include <string>

#include "lib/shell/command_table.hpp"

namespace kalvo {

// Hides the window when it is visible and focused, otherwise shows it.
void toggle_quick_window(const fw::AppHandle& app);
// Back to 680 × 96, centred, shown and focused, then "kalvo-quick-show" to all windows.
void show_quick_window(const fw::AppHandle& app);
// Asks the page to empty itself and hide the window; hides it itself when the page cannot.
void hide_quick_window(const fw::AppHandle& app);
// The body of quick_say's thread: after 120 ms, "kalvo-quick-say" to the quick window only.
void deliver_quick_say(const fw::AppHandle& app, const std::string& text);
// The global shortcut's handler: a press toggles the window.
void on_quick_shortcut(const AppHandle& app, fw::ShortcutState state);

CommandResult quick_say(const AppHandle& app, const std::string& text);
// The page hides its window: it has drawn what the next show may map. Void when it answers an
// earlier show than the latest; the window goes once the view holds that frame.
CommandResult quick_hide(const AppHandle& app, std::optional<double> show);
CommandResult quick_resize(const AppHandle& app, double height);
// The page has drawn a frame since the window was shown.
CommandResult quick_drawn(const AppHandle& app);

}  // namespace kalvo

#pragma once

namespace kalvo {

// The global shortcut's label, shown in the menu and reported to the pages.
inline constexpr const char* kQuickShortcutLabel = "⌥Espaço";

}  // namespace kalvo

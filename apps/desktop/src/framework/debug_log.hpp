#pragma once
// What a developer can ask to see on standard error, without editing code: KALVO_LOG holds a
// comma-separated list of kinds ("held": held events a page dropped, "emit": events nobody
// listens to, "engine": an engine's start and end), or "all".
#include <string>
#include <string_view>

namespace kalvo::fw {

// Whether `kinds` (KALVO_LOG's text) asks for `kind`.
bool log_asks_for(std::string_view kinds, std::string_view kind);
// The shell's error line "kalvo: <kind>: <text>" when KALVO_LOG asks for `kind`.
void debug_line(std::string_view kind, const std::string& text);

}  // namespace kalvo::fw

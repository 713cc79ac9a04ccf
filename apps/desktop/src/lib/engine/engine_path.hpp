#pragma once
#include <optional>
#include <string>

namespace kalvo {

// The engine executable, computed afresh: KALVO_BIN when it is valid UTF-8 (even empty or
// relative); else $HOME/.kalvo/bin/kalvo when that is a regular file after links; else "kalvo".
std::string engine_path();

// $HOME joined with the given components, when HOME is set.
std::optional<std::string> home_path(std::initializer_list<const char*> components);

}  // namespace kalvo

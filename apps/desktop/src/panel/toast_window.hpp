#pragma once
// The toast window "toast" at the top right of the monitor under the pointer.
#include <optional>
#include <string>

#include "lib/shell/command_table.hpp"

namespace kalvo {

// Shows the toast window (or a system notification) and records the agent it names.
void show_toast(const AppHandle& app, const std::string& title, const std::string& body,
                const std::optional<std::string>& bot_id, const Json& extra);

CommandResult notify(const AppHandle& app, const std::string& title, const std::string& body,
                     const std::optional<std::string>& bot_id, const std::optional<Json>& meta);
CommandResult toast_resize(const AppHandle& app, double height);
CommandResult toast_hide(const AppHandle& app);
// The page has drawn its first frame since the toast it took last.
CommandResult toast_drawn(const AppHandle& app);

}  // namespace kalvo

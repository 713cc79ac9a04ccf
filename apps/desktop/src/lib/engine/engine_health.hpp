#pragma once
// The engine check: one "--version" run and this machine's Link device identity.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json.hpp"
#include "lib/shell/command_table.hpp"

namespace kalvo {

// How long the check waits for the version run before it kills it.
constexpr std::chrono::seconds kVersionRunBound{5};

struct VersionRun {
  std::optional<int> start_error;  // errno of a start that failed
  bool exited_zero = false;        // ended by exiting with status 0, within the bound
  std::string output;              // its standard output, as read
};

VersionRun run_version(const std::string& path, std::chrono::milliseconds bound);

// The answer's three shapes, keys in ascending byte order.
Json engine_health_answer(const std::string& path, const VersionRun& run, const std::optional<std::string>& device_id);

// The page command: the version run of the engine found now, and the identity when it ran.
CommandResult engine_health(const AppHandle& app);

// The identity in a file's content: trimmed, 8 to 80 bytes of letters, digits, "-", "." or "_".
std::optional<std::string> device_id_from(std::string_view content);
// The identity kept in $HOME/.kalvo/agent_id, or none.
std::optional<std::string> read_device_id();

}  // namespace kalvo

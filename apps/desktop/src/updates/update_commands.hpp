#pragma once
#include <functional>
#include <optional>

#include "lib/shell/command_table.hpp"
#include "updates.hpp"

namespace kalvo {

// Where the commands find and install updates: this build's own steps unless told otherwise.
struct UpdateSource {
  std::function<std::optional<UpdateInfo>(const AppHandle&)> find = find_update;
  std::function<fw::Status(const AppHandle&)> install = apply_update;
};

// Finding and installing a newer build, on the runtime so the event loop never waits.
CommandTable update_commands(const UpdateSource& source = {});

}  // namespace kalvo

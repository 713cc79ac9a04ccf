/*
 * Fixed update steps: the lookup never finds an update, and installing always fails with
 * kNoInstallerText.
 */
#include "updates.hpp"

namespace kalvo {

std::optional<UpdateInfo> find_update(const fw::AppHandle&) { return std::nullopt; }

fw::Status apply_update(const fw::AppHandle&) { return fw::Error{kNoInstallerText}; }

}  // namespace kalvo

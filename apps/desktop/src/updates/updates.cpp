#include "updates.hpp"

namespace kalvo {

std::optional<UpdateInfo> find_update(const fw::AppHandle&) { return std::nullopt; }

std::optional<std::string> apply_update(const fw::AppHandle&) { return std::string(kNoInstallerText); }

}  // namespace kalvo

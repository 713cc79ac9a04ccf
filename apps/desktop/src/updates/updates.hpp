#pragma once
// This build has no update source: the check finds nothing and installing is refused.
#include <optional>
#include <string>

#include "framework/app.hpp"

namespace kalvo {

struct UpdateInfo {
  std::string version;
  std::optional<std::string> notes;
};

std::optional<UpdateInfo> find_update(const fw::AppHandle& app);
fw::Status apply_update(const fw::AppHandle& app);

inline constexpr const char* kNoInstallerText = "As atualizações automáticas só existem nas versões instaladas.";

}  // namespace kalvo

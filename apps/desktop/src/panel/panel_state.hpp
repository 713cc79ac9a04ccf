#pragma once
#include <optional>

#include "framework/poison_mutex.hpp"
#include "lib/shell/states.hpp"

namespace kalvo {

// When the tray panel was last hidden by losing the focus.
struct PanelState {
  PoisonMutex<std::optional<MonotonicClock::time_point>> blur_hidden_at;
};

}  // namespace kalvo

#pragma once
#include <atomic>
#include <optional>

#include "framework/poison_mutex.hpp"
#include "lib/shell/states.hpp"

namespace kalvo {

struct PanelState {
  // When the tray panel was last hidden by losing the focus.
  PoisonMutex<std::optional<MonotonicClock::time_point>> blur_hidden_at;
  // The toast the toast window waits to be sized for before it shows (0: none), and the last
  // number given.
  std::atomic<unsigned> toast_reveal{0};
  std::atomic<unsigned> toast_reveals{0};
};

}  // namespace kalvo

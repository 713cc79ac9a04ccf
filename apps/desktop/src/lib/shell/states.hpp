#pragma once
// The shell's shared flags and the last toast's record.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "framework/poison_mutex.hpp"

namespace kalvo {

using MonotonicClock = std::chrono::steady_clock;

struct LastToast {
  std::string bot_id;
  MonotonicClock::time_point shown_at;
};

struct Flags {
  PoisonMutex<std::optional<LastToast>> last_toast;
  std::atomic<bool> quitting{false};
  std::atomic<bool> tray_ok{false};
  std::atomic<bool> autostart{false};
  std::atomic<bool> panel_ok{false};
  std::atomic<bool> toast_ok{false};
};

// A toast's agent counts when at most 19 whole seconds have passed (a clock that reads
// earlier than the record counts as no time at all).
bool last_toast_is_fresh(MonotonicClock::time_point shown_at, MonotonicClock::time_point now);

// Takes the record out (leaving the field empty); nothing when the lock is poisoned.
std::optional<LastToast> take_last_toast(Flags& flags);

}  // namespace kalvo

#pragma once
// When the pages' web process ends, the windows load their pages again; a process that keeps
// ending (three times within a minute) is given up on until the user asks to try again.
#include <chrono>
#include <deque>

namespace kalvo::fw::gtk {

class WebProcessEnds {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kLimit = 3;
  static constexpr std::chrono::seconds kWindow{60};

  // Records an end at `now`; true when the pages should be loaded again.
  bool reload_after_end(Clock::time_point now) {
    while (!ends_.empty() && now - ends_.front() >= kWindow) ends_.pop_front();
    ends_.push_back(now);
    return ends_.size() < kLimit;
  }
  // The user asked to try again: earlier ends no longer count.
  void forget() { ends_.clear(); }

 private:
  std::deque<Clock::time_point> ends_;
};

}  // namespace kalvo::fw::gtk

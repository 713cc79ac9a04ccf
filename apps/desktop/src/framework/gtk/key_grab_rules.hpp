#pragma once
// Pure parts of the global key grab: which modifier combinations to grab so that the lock
// keys do not hide the shortcut, and the auto-repeat filter.
#include <algorithm>
#include <optional>
#include <vector>

#include "framework/facilities.hpp"

namespace kalvo::fw::gtk {

// `base` with every subset of the lock masks (Caps Lock, Num Lock, Scroll Lock) added; masks
// that are 0 (lock key not mapped) or repeated are skipped. `base` alone comes first.
inline std::vector<unsigned> modifier_variants(unsigned base, const std::vector<unsigned>& locks) {
  std::vector<unsigned> distinct;
  for (unsigned m : locks)
    if (m != 0 && (m & base) == 0 && std::find(distinct.begin(), distinct.end(), m) == distinct.end())
      distinct.push_back(m);
  std::vector<unsigned> out;
  for (unsigned subset = 0; subset < (1u << distinct.size()); ++subset) {
    unsigned mask = base;
    for (size_t i = 0; i < distinct.size(); ++i)
      if (subset & (1u << i)) mask |= distinct[i];
    if (std::find(out.begin(), out.end(), mask) == out.end()) out.push_back(mask);
  }
  return out;
}

// Held keys repeat. With detectable auto-repeat the server sends press, press, ..., release;
// without it every repeat is a release and a press with the same time stamp. Either way the
// handler sees one press and one release per real stroke.
class KeyRepeatFilter {
 public:
  std::optional<ShortcutState> press() {
    if (swallow_press_) {
      swallow_press_ = false;
      return std::nullopt;
    }
    if (down_) return std::nullopt;
    down_ = true;
    return ShortcutState::Pressed;
  }
  // `press_follows`: the next queued event is a press of the same key at the same time.
  std::optional<ShortcutState> release(bool press_follows) {
    if (!down_) return std::nullopt;
    if (press_follows) {
      swallow_press_ = true;
      return std::nullopt;
    }
    down_ = false;
    return ShortcutState::Released;
  }

 private:
  bool down_ = false;
  bool swallow_press_ = false;
};

}  // namespace kalvo::fw::gtk

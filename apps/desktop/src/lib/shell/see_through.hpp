#pragma once
// A view shown again first puts up the last frame it drew before its hide, and a view never
// drawn while shown puts up nothing yet: such a window comes up see-through and turns opaque
// once its page says it has drawn, or after a bound so that it is never held unseen.
#include <atomic>
#include <chrono>
#include <string>

#include "framework/app.hpp"

namespace kalvo {

struct SeeThrough {
  std::atomic<unsigned> shows{0};    // see-through shows so far
  std::atomic<unsigned> waiting{0};  // the show still see-through (0: none)
  std::atomic<bool> opaque{false};   // made opaque since the last see-through
};

// Makes window `label` see-through with nothing to wait for.
void clear_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state);
// Makes window `label` see-through before it is shown; opaque after `bound` at the latest.
void begin_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state,
                       std::chrono::milliseconds bound);
// Makes the window opaque if show `show` (any: 0) still waits.
void end_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state, unsigned show = 0);

}  // namespace kalvo

#pragma once
// A view paints nothing while hidden, so a small window hidden at once would come back showing
// its last state: its page is asked to empty itself and hide the window once that is drawn.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/app.hpp"
#include "framework/event_name.hpp"

namespace kalvo {

// How long a page's own hide may wait for the view to draw the page's last frame.
inline constexpr std::chrono::milliseconds kPageFrameBound{150};

// Sends `leave` to window `label`'s page; hides the window here when no page listens, or after
// 150 ms unless `shows` moved on meanwhile (a show since the ask keeps the window).
void leave_then_hide(const fw::AppHandle& app, const std::string& label, const fw::EventName& leave,
                     const std::atomic<uint64_t>& shows);

// Whether a page's own hide stands. Each show tells the page its number; a hide that answers an
// earlier show than the latest was asked before the page heard of that show, and is void. A page
// told of no show (loaded while its window was shown) hides it.
bool page_hide_stands(const std::atomic<uint64_t>& shows, std::optional<double> show);

}  // namespace kalvo

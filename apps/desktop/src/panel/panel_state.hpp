#pragma once
#include <atomic>
#include <cstdint>
#include <optional>

#include "framework/poison_mutex.hpp"
#include "lib/shell/see_through.hpp"
#include "lib/shell/states.hpp"

namespace kalvo {

struct PanelState {
  // When the tray panel was last hidden by losing the focus.
  PoisonMutex<std::optional<MonotonicClock::time_point>> blur_hidden_at;
  // Counts the tray panel's shows: a hide asked of its page before the latest show is void.
  std::atomic<uint64_t> tray_shows{0};
  // The toast the toast window waits to be sized for before it shows (0: none), and the last
  // number given.
  std::atomic<unsigned> toast_reveal{0};
  std::atomic<unsigned> toast_reveals{0};
  // The toast window, shown see-through until its page has drawn the new stack.
  SeeThrough toast_see_through;
  // Counts the quick window's shows: a hide asked of its page before the latest show is void.
  std::atomic<uint64_t> quick_shows{0};
  // The height the quick page last asked for, and whether the page is empty with nothing else
  // drawn (never shown yet, or it hid the window once its empty page was drawn): the next show
  // then maps the window at that height.
  std::atomic<double> quick_height{0};
  std::atomic<bool> quick_page_empty{true};
  // The quick window, shown see-through until its view has drawn while shown once: before that
  // the window's backdrop would come up without the page.
  SeeThrough quick_see_through;
  std::atomic<bool> quick_view_drawn{false};
};

}  // namespace kalvo

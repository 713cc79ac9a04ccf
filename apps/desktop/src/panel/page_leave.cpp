#include "page_leave.hpp"

#include <chrono>

#include "framework/run_later.hpp"

namespace kalvo {

namespace {

// How long a page that was asked to empty itself may take before its window is hidden anyway.
constexpr auto kLeaveLimit = std::chrono::milliseconds(150);

}  // namespace

void leave_then_hide(const fw::AppHandle& app, const std::string& label, const fw::EventName& leave,
                     const std::atomic<uint64_t>& shows) {
  if (!app->emit_to(label, leave, nullptr).ok()) {
    if (auto window = app->window(label)) (void)window->hide();
    return;
  }
  fw::run_later(app, kLeaveLimit, [label, &shows, asked = shows.load()](const fw::AppHandle& app) {
    auto window = app->window(label);
    if (window && shows.load() == asked) (void)window->hide();
  });
}

bool page_hide_stands(const std::atomic<uint64_t>& shows, std::optional<double> show) {
  return !show || *show == static_cast<double>(shows.load());
}

}  // namespace kalvo

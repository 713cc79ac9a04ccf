/*
 * Keeps a window transparent from a show until its page reports a drawn frame or a time bound
 * passes, whichever comes first, then makes it opaque.
 */
#include "see_through.hpp"

#include "framework/run_later.hpp"

namespace kalvo {

void clear_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state) {
  state.waiting = 0;
  state.opaque = false;
  if (auto window = app->window(label)) (void)window->set_opacity(0);
}

void begin_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state,
                       std::chrono::milliseconds bound) {
  clear_see_through(app, label, state);
  const unsigned show = state.shows.fetch_add(1) + 1;
  state.waiting = show;
  fw::run_later(app, bound,
                [label, &state, show](const fw::AppHandle& app) { end_see_through(app, label, state, show); });
}

void end_see_through(const fw::AppHandle& app, const std::string& label, SeeThrough& state, unsigned show) {
  unsigned expected = show ? show : state.waiting.load();
  // A timer passes its own show number and a page passes 0 to take the current one; the
  // compare-exchange lets one end win and ignores a stale timer from an earlier show.
  if (!expected || !state.waiting.compare_exchange_strong(expected, 0)) return;
  state.opaque = true;
  if (auto window = app->window(label)) (void)window->set_opacity(1);
}

}  // namespace kalvo

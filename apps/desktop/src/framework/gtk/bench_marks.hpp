#pragma once
// Marks the start-up benchmark reads from standard error (wall clock, µs), only when
// KALVO_BENCH_MARKS is set; each mark is written once.
#include <glib.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace kalvo::fw::gtk {

inline void bench_mark(const char* name) {
  static const bool enabled = g_getenv("KALVO_BENCH_MARKS") != nullptr;
  static std::mutex mutex;
  static std::set<std::string> written;
  if (!enabled) return;
  std::lock_guard lock(mutex);
  if (!written.insert(name).second) return;
  std::fprintf(stderr, "kalvo-bench %s %lld\n", name, static_cast<long long>(g_get_real_time()));
}

}  // namespace kalvo::fw::gtk

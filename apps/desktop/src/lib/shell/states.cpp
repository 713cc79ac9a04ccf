/*
 * Checks whether the last toast's record is still recent, and takes that record out of the shared
 * flags under their lock.
 */
#include "states.hpp"

namespace kalvo {

bool last_toast_is_fresh(MonotonicClock::time_point shown_at, MonotonicClock::time_point now) {
  if (now <= shown_at) return true;
  return std::chrono::duration_cast<std::chrono::seconds>(now - shown_at).count() <= 19;
}

std::optional<LastToast> take_last_toast(Flags& flags) {
  auto guard = flags.last_toast.lock();
  if (guard.poisoned()) return std::nullopt;
  std::optional<LastToast> record;
  // Swapping with an empty optional leaves the field empty, so a second take gets nothing.
  record.swap(*guard);
  return record;
}

}  // namespace kalvo

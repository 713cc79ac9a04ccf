/*
 * Keeps one Slot per window label behind a single mutex. start opens holding, hold queues copies,
 * and finish hands them over and ends it. Each copy points to a shared Emission whose holders
 * count is decremented as copies are dropped and after sent, and lost fires only at zero. Hooks
 * are never called here: they are gathered into Release lists for the caller to run after the lock
 * is gone.
 */
#include "held_events.hpp"

#include "debug_log.hpp"

namespace kalvo::fw {

unsigned HeldEvents::start(const std::string& label) {
  std::lock_guard lock(mutex_);
  // A label seen for the first time gets a fresh slot whose number starts at 0, so its first start
  // returns 1.
  Slot& slot = slots_[label];
  slot.holding = true;
  slot.listened = false;
  return ++slot.number;
}

unsigned HeldEvents::current(const std::string& label) {
  std::lock_guard lock(mutex_);
  // This creates an empty slot for an unknown label and returns 0, which finish reads as "any
  // start".
  return slots_[label].number;
}

bool HeldEvents::hold(const std::string& label, const std::string& event, const Json& payload,
                      const std::shared_ptr<Emission>& emission, Release& overflow) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(label);
  if (it == slots_.end() || !it->second.holding) return false;
  Slot& slot = it->second;
  // When the queue is full, the oldest copy is dropped to make room, and its lost hook may come
  // back through overflow.
  if (slot.copies.size() >= kMaxPerWindow) {
    debug_line("held",
               "a janela " + label + " tem demasiados eventos guardados e deixa cair " + slot.copies.front().event);
    let_go(*slot.copies.front().emission, overflow);
    slot.copies.pop_front();
  }
  // held_ marks that some window kept the event, so only held events can ever be reported lost.
  ++emission->holders_;
  emission->held_ = true;
  slot.copies.push_back({event, payload, emission});
  return true;
}

bool HeldEvents::first_listener(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto it = slots_.find(label);
  if (it == slots_.end() || !it->second.holding || it->second.listened) return false;
  it->second.listened = true;
  return true;
}

HeldEvents::Release HeldEvents::finish(const std::string& label, unsigned number,
                                       const std::function<bool(const std::string&)>& listens, const Deliver& deliver) {
  Release release;
  std::lock_guard lock(mutex_);
  auto it = slots_.find(label);
  // A stale number is ignored, so a load that has been replaced cannot end the holding of the
  // newer start.
  if (it == slots_.end() || !it->second.holding || (number && it->second.number != number)) return release;
  Slot& slot = it->second;
  slot.holding = false;
  for (Copy& copy : slot.copies) {
    if (!listens(copy.event)) {
      debug_line("held", "a página da janela " + label + " não ouve " + copy.event + " e deixa-o cair");
      let_go(*copy.emission, release);
      continue;
    }
    deliver(copy.event, copy.payload);  // under the lock, so that nothing sent later overtakes it
    // Delivered copies skip let_go: taken_ is set just after, so lost could not fire for them
    // anyway.
    --copy.emission->holders_;
    if (!copy.emission->taken_ && copy.emission->hooks_.delivered) release.push_back(copy.emission->hooks_.delivered);
    copy.emission->taken_ = true;
  }
  slot.copies.clear();
  return release;
}

HeldEvents::Release HeldEvents::taken(const std::shared_ptr<Emission>& emission) {
  Release release;
  std::lock_guard lock(mutex_);
  if (!emission->taken_ && emission->hooks_.delivered) release.push_back(emission->hooks_.delivered);
  emission->taken_ = true;
  return release;
}

HeldEvents::Release HeldEvents::sent(const std::shared_ptr<Emission>& emission) {
  Release release;
  std::lock_guard lock(mutex_);
  let_go(*emission, release);
  return release;
}

void HeldEvents::let_go(Emission& emission, Release& release) {
  // The sender's holder keeps the count up until sent. For an event held by windows A and B the
  // count goes 1, then 3, then 2 after sent. If both pages drop it, it reaches 0 and lost fires;
  // if either page took it, lost does not fire.
  if (--emission.holders_ == 0 && emission.held_ && !emission.taken_ && emission.hooks_.lost)
    release.push_back(emission.hooks_.lost);
}

}  // namespace kalvo::fw

#pragma once
// Events held for pages that are still starting. A page subscribes only once its scripts have
// run, well after its document loaded; what is sent to its window before that waits here,
// bounded in count, until the page confirms its first listener (it then takes, in order, those
// it listens to) or gives up (its load failed, or it never listened in time). An event that
// every holder dropped and no page took is reported lost.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app.hpp"

namespace kalvo::fw {

class HeldEvents {
 public:
  static constexpr size_t kMaxPerWindow = 128;

  // One event as sent: shared by every window that holds a copy of it.
  class Emission {
   public:
    explicit Emission(HeldEventHooks hooks) : hooks_(std::move(hooks)) {}

   private:
    friend class HeldEvents;
    HeldEventHooks hooks_;
    int holders_ = 1;  // the sender's own, until sent() says every window was offered it
    bool held_ = false;
    bool taken_ = false;
  };

  // Hooks that a change of holding gives back, to run outside every lock.
  using Release = std::vector<std::function<void()>>;
  using Deliver = std::function<void(const std::string& event, const Json& payload)>;

  // A page is starting in this window: it holds from now; returns this start's number.
  unsigned start(const std::string& label);
  unsigned current(const std::string& label);
  // Holds a copy when the window is holding; false otherwise.
  bool hold(const std::string& label, const std::string& event, const Json& payload,
            const std::shared_ptr<Emission>& emission, Release& overflow);
  // The page confirmed a listener: true when it is the first of this start.
  bool first_listener(const std::string& label);
  // Ends the holding of start `number` (0: any): hands to `deliver`, in order, what the page
  // listens to and drops the rest.
  Release finish(const std::string& label, unsigned number, const std::function<bool(const std::string&)>& listens,
                 const Deliver& deliver);
  // An event reached a listening page at once: its delivered hook, the first time.
  Release taken(const std::shared_ptr<Emission>& emission);
  // Every window has been offered the event.
  Release sent(const std::shared_ptr<Emission>& emission);

 private:
  struct Copy {
    std::string event;
    Json payload;
    std::shared_ptr<Emission> emission;
  };
  struct Slot {
    unsigned number = 0;
    bool holding = false;
    bool listened = false;
    std::deque<Copy> copies;
  };
  static void let_go(Emission& emission, Release& release);

  std::mutex mutex_;
  std::map<std::string, Slot> slots_;
};

}  // namespace kalvo::fw

#pragma once
// Which window listens to which event, so events go only where a page listens.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace kalvo::fw {

class Subscriptions {
 public:
  // Told of every listener a page confirms, outside the lock. Set before any page runs.
  void on_listen(std::function<void(const std::string& label)> observer) { observer_ = std::move(observer); }
  void listen(const std::string& label, const std::string& event) {
    {
      std::lock_guard lock(mutex_);
      ++counts_[label][event];
    }
    if (observer_) observer_(label);
  }
  void unlisten(const std::string& label, const std::string& event) {
    std::lock_guard lock(mutex_);
    auto& events = counts_[label];
    auto it = events.find(event);
    if (it != events.end() && --it->second <= 0) events.erase(it);
  }
  // A page that loads again starts with no listeners.
  void clear(const std::string& label) {
    std::lock_guard lock(mutex_);
    counts_.erase(label);
  }
  bool listens(const std::string& label, const std::string& event) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(label);
    return it != counts_.end() && it->second.count(event) > 0;
  }

 private:
  std::function<void(const std::string&)> observer_;
  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, int>> counts_;
};

}  // namespace kalvo::fw

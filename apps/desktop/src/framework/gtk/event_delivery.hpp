#pragma once
// Events on their way to pages: queued per view from any thread, then delivered in one
// script call per view per main-loop turn, in the order they were sent. What is queued or
// still running in a page is counted, so that a sender can wait for the pages.
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "main_dispatch.hpp"
#include "page_rules.hpp"

namespace kalvo::fw::gtk {

class EventDelivery {
 public:
  using ViewOf = std::function<WebKitWebView*(const std::string& label)>;  // main thread
  EventDelivery(std::shared_ptr<MainDispatch> dispatch, ViewOf view_of);

  void enqueue(const std::string& label, const std::string& event, const Json& payload);
  // The page is loading again: what was queued for the old one is not delivered.
  void drop(const std::string& label);
  // Blocks (off the main thread) while more than `limit` bytes are queued or running in pages;
  // returns once the loop has ended.
  void wait_below(size_t limit);

 private:
  // Bytes not yet run by a page; shared with the script calls, which may end after us.
  struct Backlog {
    std::mutex mutex;
    std::condition_variable lower;
    size_t bytes = 0;
    void release(size_t done);
  };
  void flush();

  std::shared_ptr<MainDispatch> dispatch_;
  ViewOf view_of_;
  std::mutex mutex_;
  std::map<std::string, EventBatch> queued_;
  std::map<std::string, size_t> queued_bytes_;
  std::shared_ptr<Backlog> backlog_ = std::make_shared<Backlog>();
  bool scheduled_ = false;
};

}  // namespace kalvo::fw::gtk

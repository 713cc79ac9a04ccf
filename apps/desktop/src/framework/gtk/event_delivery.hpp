#pragma once
// Events on their way to pages: queued per view from any thread, then delivered in one
// script call per view per main-loop turn, in the order they were sent.
#include <webkit2/webkit2.h>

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

 private:
  void flush();

  std::shared_ptr<MainDispatch> dispatch_;
  ViewOf view_of_;
  std::mutex mutex_;
  std::map<std::string, EventBatch> queued_;
  bool scheduled_ = false;
};

}  // namespace kalvo::fw::gtk

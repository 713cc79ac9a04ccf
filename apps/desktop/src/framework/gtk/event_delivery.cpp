#include "event_delivery.hpp"

namespace kalvo::fw::gtk {

EventDelivery::EventDelivery(std::shared_ptr<MainDispatch> dispatch, ViewOf view_of)
    : dispatch_(std::move(dispatch)), view_of_(std::move(view_of)) {}

void EventDelivery::enqueue(const std::string& label, const std::string& event, const Json& payload) {
  std::lock_guard lock(mutex_);
  queued_[label].emplace_back(event, payload);
  if (scheduled_) return;
  scheduled_ = true;
  dispatch_->post([this] { flush(); });
}

void EventDelivery::drop(const std::string& label) {
  std::lock_guard lock(mutex_);
  queued_.erase(label);
}

void EventDelivery::flush() {
  std::map<std::string, EventBatch> batches;
  {
    std::lock_guard lock(mutex_);
    batches.swap(queued_);
    scheduled_ = false;
  }
  for (const auto& [label, batch] : batches) {
    WebKitWebView* view = view_of_(label);
    if (!view || batch.empty()) continue;
    const std::string script = delivery_script(batch);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace kalvo::fw::gtk

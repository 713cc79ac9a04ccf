/*
 * Carries events from any thread to the pages of views on the main loop. enqueue adds an event to
 * its label's batch and counts its bytes in the shared Backlog. The first enqueue after a flush
 * posts the next flush. flush takes every batch at once and runs each as one script call,
 * releasing its bytes when the call finishes or fails. drop forgets a label's unsent batch, and
 * wait_below lets a sender off the main thread block until the count falls.
 */
#include "event_delivery.hpp"

#include "framework/app.hpp"

namespace kalvo::fw::gtk {
namespace {

// How often a waiting sender looks whether the loop has ended.
constexpr auto kClosedCheck = std::chrono::milliseconds(100);

// One script call's share of the backlog; it holds a reference, so its release still works after
// the EventDelivery is gone.
struct Running {
  std::shared_ptr<void> backlog;
  size_t bytes;
};

}  // namespace

EventDelivery::EventDelivery(std::shared_ptr<MainDispatch> dispatch, ViewOf view_of)
    : dispatch_(std::move(dispatch)), view_of_(std::move(view_of)) {}

void EventDelivery::Backlog::release(size_t done) {
  {
    std::lock_guard lock(mutex);
    // Clamped, so a release larger than the count leaves zero instead of wrapping around.
    bytes -= std::min(bytes, done);
  }
  lower.notify_all();
}

void EventDelivery::enqueue(const std::string& label, const std::string& event, const Json& payload) {
  const size_t size = event_size(event, payload);
  {
    std::lock_guard lock(backlog_->mutex);
    backlog_->bytes += size;
  }
  std::lock_guard lock(mutex_);
  queued_[label].emplace_back(event, payload);
  queued_bytes_[label] += size;
  // A flush is already posted and will take this event too.
  if (scheduled_) return;
  scheduled_ = true;
  dispatch_->post([this] { flush(); });
}

void EventDelivery::drop(const std::string& label) {
  size_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    queued_.erase(label);
    if (auto it = queued_bytes_.find(label); it != queued_bytes_.end()) {
      dropped = it->second;
      queued_bytes_.erase(it);
    }
  }
  backlog_->release(dropped);
}

void EventDelivery::wait_below(size_t limit) {
  // The main thread runs the flushes and callbacks that lower the count, so waiting there could
  // never end.
  if (dispatch_->on_main()) return;
  std::unique_lock lock(backlog_->mutex);
  while (backlog_->bytes > limit && !dispatch_->closed()) backlog_->lower.wait_for(lock, kClosedCheck);
}

void EventDelivery::flush() {
  std::map<std::string, EventBatch> batches;
  std::map<std::string, size_t> sizes;
  {
    std::lock_guard lock(mutex_);
    // Swapped under the lock, so events enqueued during delivery go into fresh maps and schedule
    // the next flush.
    batches.swap(queued_);
    sizes.swap(queued_bytes_);
    scheduled_ = false;
  }
  for (const auto& [label, batch] : batches) {
    WebKitWebView* view = view_of_(label);
    if (!view || batch.empty()) {
      // No view or nothing to send: its bytes are released at once, as nothing will run.
      backlog_->release(sizes[label]);
      continue;
    }
    const std::string script = delivery_script(batch);
    // Counted until the page has run the call (or it failed: a page gone, a web process ended).
    auto* running = new Running{backlog_, sizes[label]};
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Running> done(static_cast<Running*>(data));
          GError* error = nullptr;
          if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error))
            g_object_unref(value);
          g_clear_error(&error);
          static_cast<Backlog*>(done->backlog.get())->release(done->bytes);
        },
        running);
  }
}

}  // namespace kalvo::fw::gtk

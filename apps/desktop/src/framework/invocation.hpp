#pragma once
// One page call: name, arguments, calling window, and a responder that answers once.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "json.hpp"
#include "result.hpp"

namespace kalvo::fw {

struct Bytes {
  std::vector<uint8_t> data;
};
using Payload = std::variant<Json, Bytes>;

// Answers a call exactly once; later answers are dropped. Safe to move to another thread.
class Responder {
 public:
  using Sink = std::function<void(bool ok, Json value)>;
  explicit Responder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(Json value) const { answer(true, std::move(value)); }
  void reject(const std::string& text) const { answer(false, Json(text)); }
  // Null once the operation succeeded, else its error text.
  void settle(const Status& status) const { status.ok() ? resolve(nullptr) : reject(status.error()); }
  // The value, else the error text.
  void settle(Result<Json> result) const { result.ok() ? resolve(std::move(result).value()) : reject(result.error()); }
  bool answered() const { return state_->done.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> done{false};
  };
  void answer(bool ok, Json value) const {
    if (!state_->done.exchange(true)) state_->sink(ok, std::move(value));
  }
  std::shared_ptr<State> state_;
};

struct Invocation {
  std::string name;
  Payload payload;
  std::string window_label;   // the window that holds the calling web view
  std::string webview_label;  // the calling web view's own label
  Responder responder;
};

}  // namespace kalvo::fw

/*
 * Turns a WebKit script message reply into a Responder that answers it at most once. PendingReply
 * holds references to the reply and its JS context, and a shared_ptr to it is captured by the
 * Responder. The first send wins, and if none happens, the destructor answers with an error. The
 * answer is delivered on the main thread, either immediately or by posting through MainDispatch.
 */
#include "page_reply.hpp"

#include <atomic>

#include "page_rules.hpp"

namespace kalvo::fw::gtk {

namespace {

// Owns the reply until it is sent; the last owner to go without sending answers for it.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<MainDispatch> dispatch)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        dispatch_(std::move(dispatch)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    // If nothing was sent, the error answer is {"err":"sem resposta"}.
    if (!sent_.exchange(true)) hand_over(reply_text(false, Json(kNoAnswer)));
  }

  void send(const std::string& text) {
    // The atomic exchange lets only the first of several concurrent sends through.
    if (!sent_.exchange(true)) hand_over(text);
  }

 private:
  void hand_over(std::string text) {
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    // The finishing closure owns the references taken in the constructor and releases them only
    // after the reply has been sent.
    auto finish = [reply, context, text = std::move(text)] {
      send_reply(reply, context, text);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (dispatch_->on_main())
      finish();
    else
      dispatch_->post(std::move(finish));  // dropped with the loop: the process is ending
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::shared_ptr<MainDispatch> dispatch_;
  std::atomic<bool> sent_{false};
};

}  // namespace

void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

Responder reply_responder(WebKitScriptMessageReply* reply, JSCContext* context,
                          std::shared_ptr<MainDispatch> dispatch) {
  auto pending = std::make_shared<PendingReply>(reply, context, std::move(dispatch));
  // Copies of the Responder share one PendingReply, so the fallback answer waits for the last copy
  // to go.
  return Responder([pending](bool ok, const Json& value) { pending->send(reply_text(ok, value)); });
}

}  // namespace kalvo::fw::gtk

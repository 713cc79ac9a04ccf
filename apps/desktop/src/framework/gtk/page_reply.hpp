#pragma once
// Answers a page call through its script message reply: exactly once, on the main thread,
// with the JSON text the host object expects. A responder dropped unanswered still answers.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "framework/invocation.hpp"
#include "main_dispatch.hpp"

namespace kalvo::fw::gtk {

inline constexpr const char* kNoAnswer = "sem resposta";

// Main thread. Takes references to `reply` and `context` (the message's JS context).
Responder reply_responder(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<MainDispatch> dispatch);

// Main thread: answers `reply` with `text` now.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text);

}  // namespace kalvo::fw::gtk

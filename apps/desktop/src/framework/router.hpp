#pragma once
// Routes one page call: framework commands ("group|command") are checked against the
// access list and answered here; plain names go to the shell's command handler.
#include "access_list.hpp"
#include "app.hpp"
#include "subscriptions.hpp"

namespace kalvo::fw {

bool is_framework_command(const std::string& name);

// Inside a catch block: rejects the call with the text of what was thrown and writes it as the
// shell's error line, so a command that fails is answered and seen.
void reject_thrown(const Responder& responder, const std::string& command);

void route_invocation(const AppHandle& app, const AccessList& access, Subscriptions& subscriptions,
                      const Handlers& handlers, Invocation& call);

}  // namespace kalvo::fw

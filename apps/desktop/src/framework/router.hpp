#pragma once
// Routes one page call: framework commands ("group|command") are checked against the
// access list and answered here; plain names go to the shell's command handler.
#include "access_list.hpp"
#include "app.hpp"
#include "subscriptions.hpp"

namespace kalvo::fw {

bool is_framework_command(const std::string& name);

void route_invocation(const AppHandle& app, const AccessList& access, Subscriptions& subscriptions,
                      const Handlers& handlers, Invocation& call);

}  // namespace kalvo::fw

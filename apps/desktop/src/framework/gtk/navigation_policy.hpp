#pragma once
// What an app window may load: its own pages at top level; foreign frames inside them may
// load but never replace the page. Foreign links and new windows go to the link opener.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kalvo::fw::gtk {

// Connects "decide-policy" on `view`; `open_external` gets the addresses sent to the opener.
void install_navigation_policy(WebKitWebView* view, std::function<void(const std::string&)> open_external);

}  // namespace kalvo::fw::gtk

/*
 * Checks set_traffic_lights, which hides or shows the window buttons of the window the call comes
 * from. call_from builds an Invocation carrying the window and webview labels and a responder that
 * ignores its answer. The fake app records each operation on a window so ops can list them.
 */
#include <gtest/gtest.h>

#include "lib/info/traffic_lights.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

fw::Invocation call_from(const std::string& window, const std::string& webview) {
  return fw::Invocation{"set_traffic_lights", Json::object(), window, webview, fw::Responder([](bool, Json) {})};
}

// A repeated hide is not skipped: each call records its own operation. Position and size are left
// unset.
TEST(WindowButtons, HideAndShowTheCallersOwnWindowButtons) {
  auto app = app_with_windows();
  EXPECT_EQ(value_of(set_traffic_lights(app, call_from("main", "main"), false)), Json(nullptr));
  EXPECT_FALSE(app->window_state("main")->buttons_visible);
  EXPECT_EQ(value_of(set_traffic_lights(app, call_from("main", "main"), false)), Json(nullptr));
  EXPECT_EQ(value_of(set_traffic_lights(app, call_from("main", "main"), true)), Json(nullptr));
  EXPECT_TRUE(app->window_state("main")->buttons_visible);
  EXPECT_EQ(ops(app, "main"), (std::vector<std::string>{"buttons-hidden", "buttons-hidden", "buttons-shown"}));
  EXPECT_TRUE(ops(app, "quick").empty());  // only the caller's window
  EXPECT_FALSE(app->window_state("main")->position || app->window_state("main")->size);
}

// A webview label that differs from the window's own is refused and the buttons stay shown. A
// window's own error becomes the result's error text.
TEST(WindowButtons, RejectsACallerThatIsNotItsWindowsOwnWebViewOrAWindowThatFails) {
  auto app = app_with_windows();
  auto result = set_traffic_lights(app, call_from("main", "pane"), false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "current webview is not a WebviewWindow");
  EXPECT_TRUE(app->window_state("main")->buttons_visible);

  app->window_state("toast")->fail_with = "the window is being destroyed";
  result = set_traffic_lights(app, call_from("toast", "toast"), false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "the window is being destroyed");
}

}  // namespace
}  // namespace kalvo::test

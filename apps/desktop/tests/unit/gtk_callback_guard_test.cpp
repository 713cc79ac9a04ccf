#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/gtk/callback_guard.hpp"

using namespace kalvo::fw::gtk;

// What a callback's body throws stops at the guard, with one line saying what failed.
TEST(CallbackGuard, StopsWhatTheBodyThrowsAndSaysSoOnStandardError) {
  struct Case {
    std::function<void()> body;
    const char* line;
  };
  bool ran = false;
  const Case cases[] = {
      {[] { throw std::runtime_error("json inválido"); }, "kalvo: a ação do menu falhou: json inválido\n"},
      {[] { throw 7; }, "kalvo: a ação do menu falhou\n"},
      {[&ran] { ran = true; }, ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    guard_callback("a ação do menu", c.body);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
  EXPECT_TRUE(ran);
}

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/gtk/key_grab_rules.hpp"

using namespace kalvo::fw;
using namespace kalvo::fw::gtk;

namespace {
constexpr unsigned kLock = 1u << 1, kMod1 = 1u << 3, kMod2 = 1u << 4, kMod5 = 1u << 7;

std::vector<unsigned> sorted(std::vector<unsigned> v) {
  std::sort(v.begin(), v.end());
  return v;
}
}  // namespace

TEST(ModifierVariants, EveryCombinationOfTheLockKeys) {
  struct Case {
    std::vector<unsigned> locks;
    std::vector<unsigned> expected;
  };
  std::vector<Case> cases{
      {{kLock, kMod2, kMod5},
       {kMod1, kMod1 | kLock, kMod1 | kMod2, kMod1 | kLock | kMod2, kMod1 | kMod5, kMod1 | kLock | kMod5,
        kMod1 | kMod2 | kMod5, kMod1 | kLock | kMod2 | kMod5}},
      // Scroll Lock not mapped to a modifier.
      {{kLock, kMod2, 0}, {kMod1, kMod1 | kLock, kMod1 | kMod2, kMod1 | kLock | kMod2}},
      // Num Lock and Scroll Lock on the same modifier.
      {{kLock, kMod2, kMod2}, {kMod1, kMod1 | kLock, kMod1 | kMod2, kMod1 | kLock | kMod2}},
      // A lock key mapped onto Alt itself adds nothing.
      {{kLock, kMod1}, {kMod1, kMod1 | kLock}},
      {{}, {kMod1}},
  };
  for (const auto& c : cases) {
    auto variants = modifier_variants(kMod1, c.locks);
    EXPECT_EQ(variants.front(), kMod1);
    EXPECT_EQ(sorted(variants), sorted(c.expected));
  }
}

TEST(KeyRepeatFilter, OnePressAndOneReleasePerStroke) {
  using S = ShortcutState;
  using Out = std::optional<S>;
  KeyRepeatFilter f;
  // Detectable auto-repeat: press, repeated presses, release.
  EXPECT_EQ(f.press(), Out(S::Pressed));
  EXPECT_EQ(f.press(), Out());
  EXPECT_EQ(f.press(), Out());
  EXPECT_EQ(f.release(false), Out(S::Released));
  // Classic auto-repeat: release + press pairs with the same time stamp.
  EXPECT_EQ(f.press(), Out(S::Pressed));
  EXPECT_EQ(f.release(true), Out());
  EXPECT_EQ(f.press(), Out());
  EXPECT_EQ(f.release(true), Out());
  EXPECT_EQ(f.press(), Out());
  EXPECT_EQ(f.release(false), Out(S::Released));
  // A stray release (the press went elsewhere) is not reported; the next stroke is.
  EXPECT_EQ(f.release(false), Out());
  EXPECT_EQ(f.press(), Out(S::Pressed));
}

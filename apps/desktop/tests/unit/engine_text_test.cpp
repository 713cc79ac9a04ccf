// UTF-8 and system error texts used by the engine relay.
#include <gtest/gtest.h>

#include "framework/os_error.hpp"
#include "framework/utf8.hpp"

namespace kalvo {
namespace {

// Each case pairs bytes with whether valid_utf8 must accept them. The empty string counts as
// well-formed. The ill-formed bytes placed after eight ASCII letters check that a fault is still
// found past a long plain run.
TEST(EngineUtf8, TellsWellFormedSequencesFromOthers) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ascii, long enough for the fast path", true},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", true},
      {"\x80", false},
      {"\xc0\xaf", false},          // overlong
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"abcdefgh\xe2\x82", false},  // cut short
      {"abcdefgh\xff", false},
  };
  for (const auto& [bytes, ok] : cases) EXPECT_EQ(valid_utf8(bytes), ok) << bytes;
}

// The expected outputs count one replacement per ill-formed subpart, not per byte: a cut
// multi-byte start followed by an ASCII letter gives one, while the overlong pair and the
// surrogate give one per byte.
TEST(EngineUtf8, ReplacesEachIllFormedSubpartWithOneReplacementCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xff"
       "b",
       "a\uFFFDb"},
      {"\xe2\x82"
       "A",
       "\uFFFDA"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},
      {"\xf0\x9f\x98", "\uFFFD"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"ok \xc3\xa9", "ok \xc3\xa9"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(lossy_utf8(bytes), text) << bytes;
}

// Only leading and trailing Unicode white space goes: the inner space in "a b" stays, and the
// zero-width space, which is not white space, is kept at both ends.
TEST(EngineUtf8, TrimsUnicodeWhiteSpaceOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n\v\f a b \u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000", "a b"},
      {"\u200bx\u200b", "\u200bx\u200b"},
      {"\u3000", ""},
      {"é", "é"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_unicode_whitespace(text), trimmed) << text;
}

// Each expected text is the platform's message for the number, followed by the number in
// parentheses.
TEST(EngineOsError, NamesTheErrorAndItsNumber) {
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(32), "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace kalvo

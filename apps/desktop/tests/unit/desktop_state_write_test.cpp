/*
 * Checks serialize_desktop_state: keys in a fixed order, and every field written even when empty
 * or zero. Quotes, backslashes and control characters are escaped while other characters pass
 * through. The text reads back to the same state and matches desktop_state_value.
 */
#include <gtest/gtest.h>

#include "tray/desktop_state.hpp"

namespace kalvo::test {
namespace {

TEST(DesktopStateWrite, EmptyStateIsTheFixedText) {
  const std::string text = serialize_desktop_state(DesktopState{});
  EXPECT_EQ(text, R"({"unread":0,"attention":0,"team":[],"approvals":[]})");
  EXPECT_EQ(text.size(), 51u);
}

TEST(DesktopStateWrite, EveryFieldInDeclaredOrder) {
  // The largest u32 for unread checks that the full range is written without sign or truncation.
  const DesktopState state{4294967295u,
                           7,
                           {{"a", "Ana", "working", 1, 2, "violet", "online"}, {"b", "B", "", 0, 0, "", ""}},
                           {{"1", "Apagar", false}, {"2", "Qual?", true}}};
  EXPECT_EQ(
      serialize_desktop_state(state),
      R"({"unread":4294967295,"attention":7,"team":[)"
      R"({"id":"a","name":"Ana","state":"working","unread":1,"background":2,"color":"violet","status":"online"},)"
      R"({"id":"b","name":"B","state":"","unread":0,"background":0,"color":"","status":""}],)"
      R"("approvals":[{"id":"1","title":"Apagar","question":false},{"id":"2","title":"Qual?","question":true}]})");
}

TEST(DesktopStateWrite, EscapesQuotesControlsAndKeepsOtherCharacters) {
  DesktopState state;
  state.team.push_back({"i\"d", "a\"b\\c\nd\te\r\b\f\x01\x1f\x7f é — 😀", "", 0, 0, "", ""});
  const std::string text = serialize_desktop_state(state);
  EXPECT_NE(text.find(R"("id":"i\"d")"), std::string::npos);
  EXPECT_NE(text.find(R"("name":"a\"b\\c\nd\te\r\b\f\u0001\u001f)"
                      "\x7f"
                      R"( é — 😀")"),
            std::string::npos)
      << text;
}

TEST(DesktopStateWrite, ReadsBackToTheSameState) {
  const DesktopState state{3, 1, {{"a", "Ana \"A\"\n", "thinking", 2, 0, "", "x"}}, {{"q", "Título\tcom tab", true}}};
  auto back = deserialize_desktop_state(Json::parse(serialize_desktop_state(state)));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), state);
  // desktop_state_value must equal the parsed serialized text, so both outputs describe the same
  // JSON.
  EXPECT_EQ(desktop_state_value(state), Json::parse(serialize_desktop_state(state)));
}

}  // namespace
}  // namespace kalvo::test

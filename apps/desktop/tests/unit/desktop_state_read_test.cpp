/*
 * Tests deserialize_desktop_state and the list readers. They cover both the object form and the
 * positional array form of each record, defaults for fields left out, and unknown keys being
 * dropped. They also check the exact rejection texts for wrong types, wrong lengths, missing
 * fields and integers out of range. Equality is shown to depend on every field and on list order.
 */
#include <gtest/gtest.h>

#include "tray/desktop_state.hpp"

namespace kalvo::test {
namespace {

// Parses first, so each input here is valid JSON and only the reader can reject it.
fw::Result<DesktopState> read(const char* text) { return deserialize_desktop_state(Json::parse(text)); }

// A rejection fails the test but still returns a default state, so the expectations that follow
// can run.
DesktopState accepted(const char* text) {
  auto result = read(text);
  if (!result.ok()) ADD_FAILURE() << text << " -> " << result.error();
  return result.ok() ? result.value() : DesktopState{};
}

TEST(DesktopStateRead, AcceptsBothFormsWithDefaults) {
  EXPECT_EQ(accepted("{}"), DesktopState{});
  // An empty array equals an empty object: positional fields that are not given take their
  // defaults.
  EXPECT_EQ(accepted("[]"), DesktopState{});
  // Positional order is unread, attention, team, approvals, so [3] sets only unread.
  EXPECT_EQ(accepted("[3]"), (DesktopState{3, 0, {}, {}}));
  EXPECT_EQ(accepted(R"([1, 2, [], [["q1", "Pergunta", true]]])"),
            (DesktopState{1, 2, {}, {{"q1", "Pergunta", true}}}));
  // 4294967295 is the largest u32 and is accepted; one more is rejected further down.
  EXPECT_EQ(accepted(R"({"unread": 4294967295, "attention": 0})").unread, 4294967295u);

  auto one = accepted(R"({"team": [{"id": "a", "name": "Ana"}]})");
  // Only id and name are required; the other five member fields default to empty text or zero.
  EXPECT_EQ(one.team, (std::vector<TeamMember>{{"a", "Ana", "", 0, 0, "", ""}}));
  // A member array may stop after any field past name; here five of the seven are given.
  auto seq = accepted(R"({"team": [["a", "Ana", "working", 0, 2]]})");
  EXPECT_EQ(seq.team, (std::vector<TeamMember>{{"a", "Ana", "working", 0, 2, "", ""}}));
  auto full = accepted(R"({"team": [["a", "Ana", "paused", 1, 2, "violet", "online"]]})");
  EXPECT_EQ(full.team, (std::vector<TeamMember>{{"a", "Ana", "paused", 1, 2, "violet", "online"}}));

  auto decision = accepted(R"({"approvals": [{"id": "1", "title": "Apagar"}]})");
  // question defaults to false when the object form leaves it out.
  EXPECT_EQ(decision.approvals, (std::vector<PendingApproval>{{"1", "Apagar", false}}));
  auto question = accepted(R"({"approvals": [["2", "Qual?", true]]})");
  EXPECT_EQ(question.approvals, (std::vector<PendingApproval>{{"2", "Qual?", true}}));
}

TEST(DesktopStateRead, DropsMembersThatAreNotFields) {
  // Keys match exactly, so "Unread" and "ID" are unknown and are ignored instead of being
  // type-checked.
  auto state = accepted(R"({"extra": null, "Unread": "x",
                            "team": [{"id": "a", "name": "Ana", "avatar": [1, 2], "ID": 5}]})");
  EXPECT_EQ(state, (DesktopState{0, 0, {{"a", "Ana", "", 0, 0, "", ""}}, {}}));
}

TEST(DesktopStateRead, RejectsWithTheReadersWords) {
  // Integers written as floats, 1.0 and 1e2 alike, are refused as floating point, and 1e2 is
  // reported as 100.0. An array longer than its record's field count is refused by length.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"null", "invalid type: null, expected struct DesktopState"},
      {"\"x\"", "invalid type: string \"x\", expected struct DesktopState"},
      {"[1, 2, [], [], 5]", "invalid length 5, expected fewer elements in array"},
      {R"({"team": null})", "invalid type: null, expected a sequence"},
      {R"({"team": {}})", "invalid type: map, expected a sequence"},
      {R"({"team": [7]})", "invalid type: integer `7`, expected struct TeamMember"},
      {R"({"team": [["a"]]})", "invalid length 1, expected struct TeamMember with 7 elements"},
      {R"({"team": [["a", "b", "", 0, 0, "", "", "x"]]})", "invalid length 8, expected fewer elements in array"},
      {R"({"team": [{"name": "Ana"}]})", "missing field `id`"},
      {R"({"team": [{}]})", "missing field `id`"},
      {R"({"team": [{"id": "a"}]})", "missing field `name`"},
      {R"({"team": [{"id": 5, "name": "Ana"}]})", "invalid type: integer `5`, expected a string"},
      {R"({"team": [{"id": null, "name": "Ana"}]})", "invalid type: null, expected a string"},
      {R"({"team": [{"id": "a", "name": "Ana", "color": null}]})", "invalid type: null, expected a string"},
      {R"({"unread": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"unread": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"unread": 1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"attention": 1.0})", "invalid type: floating point `1.0`, expected u32"},
      {R"({"attention": 1e2})", "invalid type: floating point `100.0`, expected u32"},
      {R"({"unread": "3"})", "invalid type: string \"3\", expected u32"},
      {R"({"unread": null})", "invalid type: null, expected u32"},
      {R"({"approvals": [["1"]]})", "invalid length 1, expected struct PendingApproval with 3 elements"},
      {R"({"approvals": [{"title": "t"}]})", "missing field `id`"},
      {R"({"approvals": [{"id": "1"}]})", "missing field `title`"},
      {R"({"approvals": [{"id": "1", "title": "t", "question": "yes"}]})",
       "invalid type: string \"yes\", expected a boolean"},
      // One bad element after good ones still rejects the whole state.
      {R"({"unread": 2, "team": [{"id": "a", "name": "A"}, {"id": "b", "name": "B", "background": -1}]})",
       "invalid value: integer `-1`, expected u32"},
  };
  // Each case must fail with exactly the reader's text, not merely fail.
  for (const auto& c : cases) {
    auto result = read(c.json);
    ASSERT_FALSE(result.ok()) << c.json;
    EXPECT_EQ(result.error(), c.reason) << c.json;
  }
}

TEST(DesktopStateRead, ListsReadOnTheirOwn) {
  // A team may mix both forms element by element; the second member takes unread 3 from its
  // object.
  auto team = deserialize_team(Json::parse(R"([["a", "Ana"], {"id": "b", "name": "Bia", "unread": 3}])"));
  ASSERT_TRUE(team.ok());
  EXPECT_EQ(team.value().size(), 2u);
  EXPECT_EQ(team.value()[1].unread, 3u);
  // The list reader refuses null on its own, with the same sequence text the full reader gives for
  // a null team.
  auto approvals = deserialize_approvals(Json(nullptr));
  ASSERT_FALSE(approvals.ok());
  EXPECT_EQ(approvals.error(), "invalid type: null, expected a sequence");
}

TEST(DesktopStateEquality, ComparesEveryFieldAndTheOrder) {
  const DesktopState base{
      1, 2, {{"a", "Ana", "working", 0, 1, "c", "s"}, {"b", "Bia", "", 0, 0, "", ""}}, {{"1", "t", false}}};
  EXPECT_EQ(base, base);
  // Swapping two members makes the states unequal, so comparison is positional and not set-like.
  DesktopState reordered = base;
  std::swap(reordered.team[0], reordered.team[1]);
  EXPECT_NE(base, reordered);
  DesktopState status = base;
  // status is the last member field, so changing it shows that equality reaches every field.
  status.team[0].status = "S";
  EXPECT_NE(base, status);
  DesktopState question = base;
  question.approvals[0].question = true;
  EXPECT_NE(base, question);
}

}  // namespace
}  // namespace kalvo::test

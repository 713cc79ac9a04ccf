// What reaches the engine's input, and a send that cannot be written at once.
#include <memory>

#include "engine_support.hpp"

namespace kalvo::test {
namespace {

// Each byte becomes two lowercase hex digits; for example, "\n" becomes "0a". The echo engine's
// lines are compared in this form, so every written byte is checked exactly.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

class EngineSend : public EngineTest {};

TEST_F(EngineSend, WritesEachMessageAsExactlyOneLine) {
  // Each \n and each \r in a message becomes a space, and one \n is appended. Tabs, other control
  // bytes and \x7f pass unchanged, and an empty message is written as a lone newline.
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb", "a b\n"},        {"x\r\n", "x  \n"}, {"", "\n"}, {"\r\r", "  \n"}, {"t\tab\x01\x7f", "t\tab\x01\x7f\n"},
      {"  é {} ", "  é {} \n"},
  };
  ASSERT_EQ(outcome(start("echo")), Json());
  for (const auto& [line, written] : cases) EXPECT_EQ(send(line), Json()) << line;
  ASSERT_TRUE(eventually([&] { return lines().size() == std::size(cases); }));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines()[i], hex(cases[i].second)) << cases[i].first;
}

TEST_F(EngineSend, ASendWithoutAnEngineIsRejected) {
  // A send is rejected both before any start and after the engine has exited.
  EXPECT_EQ(send("hello"), rejected("o agente não está a correr"));
  ASSERT_EQ(outcome(start("exit:0")), Json());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(send("hello"), rejected("o agente não está a correr"));
}

TEST_F(EngineSend, QueuedMessagesArriveWholeAndInOrder) {
  ASSERT_EQ(outcome(start("echo")), Json());
  const size_t count = 3000;
  std::vector<std::unique_ptr<PendingAnswer>> answers;
  std::vector<std::string> sent;
  for (size_t i = 0; i < count; ++i) {
    // 3000 messages of about 510 bytes each are queued without waiting. Every answer is then
    // (true, null), and the echoed lines keep the sending order.
    sent.push_back("message " + std::to_string(i) + " " + std::string(500, 'a' + i % 26));
    answers.push_back(std::make_unique<PendingAnswer>());
    agent_send(handle_, agent(), sent.back(), answers.back()->responder());
  }
  for (auto& a : answers) EXPECT_EQ(a->get(), std::make_pair(true, Json()));
  ASSERT_TRUE(eventually([&] { return lines().size() == count; }));
  auto got = lines();
  for (size_t i = 0; i < count; ++i) ASSERT_EQ(got[i], hex(sent[i] + "\n")) << i;
}

// The sends return at once; only their answers wait, and a stop ends the waits.
TEST_F(EngineSend, AnEngineThatNeverReadsHoldsOnlyItsOwnAnswers) {
  ASSERT_EQ(outcome(start("linger")), Json());
  std::vector<std::unique_ptr<PendingAnswer>> answers;
  for (int i = 0; i < 64; ++i) {
    answers.push_back(std::make_unique<PendingAnswer>());
    // 64 messages of 65536 bytes each, 4 MiB in all, go to an engine that never reads. The sends
    // return at once and the last one stays unanswered.
    agent_send(handle_, agent(), std::string(65536, 'm'), answers.back()->responder());
  }
  EXPECT_FALSE(answers.back()->answered());
  EXPECT_EQ(outcome(start("linger")), Json());  // the lock is free; the engine still runs
  EXPECT_EQ(outcome(agent_stop(handle_, agent())), Json());
  bool failed = false;
  // After the stop, a failed write answers with the Broken pipe text, and every message after the
  // first failure must fail too.
  for (auto& a : answers) {
    auto [ok, value] = a->get();
    if (failed) {
      EXPECT_FALSE(ok) << "a message written after one that failed";
    }
    if (!ok) {
      EXPECT_EQ(value, Json("Broken pipe (os error 32)"));
    }
    failed = failed || !ok;
  }
  EXPECT_TRUE(failed);
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
}

TEST_F(EngineSend, AWriteToAClosedInputFailsWithTheSystemTextAndKeepsTheRecord) {
  ASSERT_EQ(outcome(start("close-stdin;out:closed\\n;linger")), Json());
  ASSERT_TRUE(eventually([&] { return lines().size() == 1; }));
  // Each write to the closed input fails with the system text, and the engine stays recorded
  // because it is still running.
  EXPECT_EQ(send("x"), rejected("Broken pipe (os error 32)"));
  EXPECT_EQ(send("y"), rejected("Broken pipe (os error 32)"));
  EXPECT_TRUE(recorded_pid());
}

// The stand-in engine, when it has been built, answers the first ACP requests.
TEST_F(EngineSend, TheStandInEngineAnswersInitializeAndSessionNew) {
  const std::string engine = std::string(KALVO_TEST_DATA) + "/../../../../dev/engine";
  // The path is taken relative to the test data folder, and the test is skipped when the built
  // script is absent.
  if (!std::filesystem::exists(engine + "/dist/src/main.js")) GTEST_SKIP() << "dev/engine is not built";
  TempDir home;
  ScopedEnv env_home("HOME", home.path()), bin("KALVO_BIN", engine + "/bin/kalvo");
  ASSERT_EQ(outcome(agent_start(handle_, agent())), Json());
  auto answer_to = [&](int id) -> std::optional<Json> {
    for (const auto& line : lines()) {
      // Parsing with exceptions off lets lines that are not JSON be skipped; only an object whose
      // id equals the request's id is taken as its answer.
      Json message = Json::parse(line, nullptr, false);
      if (message.is_object() && message.value("id", Json()) == Json(id)) return message;
    }
    return std::nullopt;
  };
  EXPECT_EQ(
      send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":1,"clientCapabilities":{}}})"),
      Json());
  ASSERT_TRUE(eventually([&] { return answer_to(1).has_value(); }));
  EXPECT_TRUE(answer_to(1)->contains("result"));
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":2,"method":"session/new","params":{"cwd":")" + home.path() +
                 R"(","mcpServers":[]}})"),
            Json());
  ASSERT_TRUE(eventually([&] { return answer_to(2).has_value(); }));
  EXPECT_TRUE((*answer_to(2))["result"].contains("sessionId")) << answer_to(2)->dump();
  stop_agent(agent());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
}

}  // namespace
}  // namespace kalvo::test

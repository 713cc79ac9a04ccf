// The engine's output as the pages see it: lines, exit codes, one exit per engine.
#include <sys/syscall.h>

#include <fstream>
#include <sstream>

#include "engine_support.hpp"
#include "support/poison.hpp"

namespace kalvo::test {
namespace {

// A plan, the lines the pages should receive, and the single exit code, which is null when a
// signal ended the engine.
struct OutputCase {
  const char* plan;
  std::vector<std::string> lines;
  Json exit;
};

class EngineRelay : public EngineTest {};

// What the "lines:N" step writes.
std::vector<std::string> numbered_lines(size_t count) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// Lines that are blank after trimming ASCII or Unicode spaces are dropped; all others reach the
// pages untouched, leading spaces included. Only one \r before \n is removed, and a last line
// without a newline still counts. The first line that is not valid UTF-8 ends the relay, so
// nothing after it arrives, yet the exit is still reported.
TEST_F(EngineRelay, RelaysEachNonBlankLineThenOneExit) {
  const OutputCase cases[] = {
      {"out:a\\nb\\n", {"a", "b"}, 0},
      {"out:   \\n", {}, 0},
      {"out:  {}  \\n", {"  {}  "}, 0},
      {"out:x\\r\\n", {"x"}, 0},
      {"out:x\\r\\r\\n", {"x\r"}, 0},
      {"out:a\\rb\\n", {"a\rb"}, 0},
      {"out:first\\nlast", {"first", "last"}, 0},
      {"out:last\\r", {"last\r"}, 0},
      {"out:\\n\\n\\t\\x0b\\x0c\\n", {}, 0},
      {"out:\\xc2\\xa0\\xe2\\x80\\x83\\xe3\\x80\\x80\\n", {}, 0},  // Unicode spaces only
      {"out:\\xe2\\x80\\x8b\\n", {"\u200b"}, 0},                   // zero width: not white space
      {"out:\\xc3\\xa9 \\xf0\\x9f\\x98\\x80\\n", {"é 😀"}, 0},
      {"out:ok\\n\\xff\\xfe\\nafter\\n;exit:0", {"ok"}, 0},
      {"out:ok\\n\\xed\\xa0\\x80\\nafter\\n", {"ok"}, 0},  // a surrogate is not UTF-8
      {"out:ok\\nbad\\xc3", {"ok"}, 0},                    // cut inside a character at the end
      {"out:x\\n;exit:3", {"x"}, 3},
      {"exit:255", {}, 255},
      {"out:x\\n;kill:9", {"x"}, nullptr},
      {"kill:15", {}, nullptr},
  };
  for (const auto& c : cases) {
    // Events are cleared so each case sees only the lines and exit of its own engine.
    app_->clear_events();
    ASSERT_EQ(outcome(start(c.plan)), Json()) << c.plan;
    ASSERT_TRUE(wait_exits(1)) << c.plan;
    EXPECT_EQ(lines(), c.lines) << c.plan;
    EXPECT_EQ(exits(), std::vector<Json>{c.exit}) << c.plan;
    // The exit event must come after every line event of the same engine.
    EXPECT_EQ(app_->events().back().event, "kalvo-agent-exit") << c.plan;
    EXPECT_FALSE(recorded_pid()) << c.plan;
  }
}

TEST_F(EngineRelay, StartsTheEngineInRelayModeInTheHomeFolder) {
  TempDir home;
  ScopedEnv env("HOME", home.path());
  ASSERT_EQ(outcome(start("args;cwd")), Json());
  ASSERT_TRUE(wait_exits(1));
  // The engine is started with the arguments "agent --no-leader stdio", and its working directory
  // is HOME, compared in canonical form.
  EXPECT_EQ(lines(), (std::vector<std::string>{"agent --no-leader stdio", std::filesystem::canonical(home.path())}));
}

TEST_F(EngineRelay, WithoutHomeOrKalvoBinRunsKalvoFromThePathInTheAppsFolder) {
  TempDir bin;
  std::filesystem::create_symlink(kScripted, bin / "kalvo");
  ScopedEnv home("HOME", std::nullopt), kalvo_bin("KALVO_BIN", std::nullopt);
  ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin"), plan("FAKE_PLAN", "cwd");
  ASSERT_EQ(outcome(agent_start(handle_, agent())), Json());
  ASSERT_TRUE(wait_exits(1));
  // With HOME unset, the engine runs in the app's current folder instead.
  EXPECT_EQ(lines(), std::vector<std::string>{std::filesystem::current_path().string()});
}

// The error names the path in backticks, even an empty one. No record is kept and no event is sent
// for a start that fails.
TEST_F(EngineRelay, AStartThatFailsNamesThePathAndKeepsNoRecord) {
  TempDir dir;
  write_file(dir / "not-executable", "#!/bin/sh\n");
  const std::pair<std::string, std::string> cases[] = {
      {"", "não foi possível lançar ``: No such file or directory (os error 2)"},
      {dir / "missing", "não foi possível lançar `" + (dir / "missing") + "`: No such file or directory (os error 2)"},
      {dir / "not-executable",
       "não foi possível lançar `" + (dir / "not-executable") + "`: Permission denied (os error 13)"},
  };
  for (const auto& [bin, text] : cases) {
    ScopedEnv env("KALVO_BIN", bin);
    EXPECT_EQ(outcome(agent_start(handle_, agent())), rejected(text)) << bin;
    EXPECT_FALSE(recorded_pid());
  }
  EXPECT_TRUE(app_->events().empty());
}

// A second start while an engine is recorded keeps the same process. A stop removes the record and
// leads to one exit with a null code.
TEST_F(EngineRelay, TwoStartsKeepOneEngineAndStopGivesANullExit) {
  ASSERT_EQ(outcome(start("linger")), Json());
  auto first = recorded_pid();
  ASSERT_TRUE(first);
  ASSERT_EQ(outcome(start("linger")), Json());
  EXPECT_EQ(recorded_pid(), first);
  EXPECT_EQ(outcome(agent_stop(handle_, agent())), Json());
  EXPECT_FALSE(recorded_pid());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
  stop_agent(agent());  // nothing recorded: nothing happens
}

// After an invalid line the engine gets a short grace to exit, then is killed.
TEST_F(EngineRelay, AnEngineStillRunningAfterAnInvalidLineIsEndedWithANullExit) {
  // The 1000 lines before the invalid bytes all arrive and the 10 after them do not. The engine
  // lingers, so it is killed after the grace and its exit is null.
  ASSERT_EQ(outcome(start("lines:1000;garbage:4096;lines:10;linger")), Json());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(lines(), numbered_lines(1000));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
  EXPECT_FALSE(recorded_pid());
}

// Lines of 5 and 9 million bytes must arrive whole, neither split nor cut.
TEST_F(EngineRelay, KeepsMultiMegabyteLinesWhole) {
  ASSERT_EQ(outcome(start("big:5000000;out:after\\n;big:9000000")), Json());
  ASSERT_TRUE(wait_exits(1));
  auto got = lines();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::string(5000000, 'x'));
  EXPECT_EQ(got[1], "after");
  EXPECT_EQ(got[2].size(), 9000000u);
  EXPECT_EQ(exits(), std::vector<Json>{0});
}

TEST_F(EngineRelay, AFloodArrivesWholeAndInOrder) {
  ASSERT_EQ(outcome(start("lines:300000")), Json());
  ASSERT_TRUE(wait_exits(1));
  // The comparison is written with == inside EXPECT_TRUE, so a failure does not print both
  // 300000-line vectors.
  EXPECT_TRUE(lines() == numbered_lines(300000));
  EXPECT_EQ(exits(), std::vector<Json>{0});
}

// Blocked in a write to its standard output, as /proc tells.
bool writing_to_stdout(pid_t pid) {
  // The first two fields of /proc/<pid>/syscall are the system call number and its first argument
  // in hex, so SYS_write with 0x1 means blocked writing to standard output.
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  return (file >> number >> fd) && number == std::to_string(SYS_write) && fd == "0x1";
}

// Pages that fall behind stop the reader: the engine waits on its own full pipe while the app
// holds a bounded part of its output (here 16 MB as counted), and once the pages catch up every
// line comes, in order.
TEST_F(EngineRelay, PagesThatFallBehindMakeTheEngineWaitOnItsPipe) {
  constexpr size_t kLines = 600000;
  app_->pages_stall();
  ASSERT_EQ(outcome(start("lines:" + std::to_string(kLines))), Json());
  pid_t pid = *recorded_pid();
  // The test waits until the app's sender is held back and the engine is blocked in its write.
  // Only then are the partial line count and the missing exit meaningful.
  EXPECT_TRUE(eventually([&] { return app_->sender_waiting() && writing_to_stdout(pid); }));
  EXPECT_LT(lines().size(), kLines);
  EXPECT_EQ(exits().size(), 0u);
  app_->catch_up();
  ASSERT_TRUE(wait_exits(1));
  EXPECT_TRUE(lines() == numbered_lines(kLines));
  EXPECT_EQ(exits(), std::vector<Json>{0});
  // size_t{4} << 20 is 4194304 bytes, the most the app may have held unread at once.
  EXPECT_LT(app_->most_unread(), size_t{4} << 20);
}

// Starts in a row while each engine dies at once: every engine reports exactly one exit.
TEST_F(EngineRelay, EnginesThatDieAtOnceReportOneExitEach) {
  TempDir dir;
  const std::string log = dir / "starts";
  // Each engine exits 7 almost at once, so a start may find the previous engine still recorded and
  // start none. Each engine that does run appends a line to the log, and that count, not 30, is
  // the number of exits expected.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(outcome(start("log:" + log + ";exit:7")), Json());
  ASSERT_TRUE(eventually([&] { return !recorded_pid(); }));
  auto started = [&] {
    std::ifstream in(log);
    return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  };
  ASSERT_TRUE(eventually([&] { return exits().size() >= started(); }));
  EXPECT_EQ(exits().size(), started());
  EXPECT_GE(started(), 1u);
  // The code may be null when a stop or kill ended an engine instead of its own exit.
  for (const auto& code : exits()) EXPECT_TRUE(code == Json(7) || code.is_null()) << code;
}

TEST_F(EngineRelay, APoisonedLockRejectsStartsAndSendsAndTheReaderLeavesTheRecord) {
  ASSERT_EQ(outcome(start("out:x\\n;close-stdin;linger")), Json());
  auto pid = recorded_pid();
  // Once the lock is poisoned, start and send are rejected with the poisoned text, while stop
  // still answers with a null outcome.
  poison(agent().process);
  const std::string poisoned = "poisoned lock: another task failed inside";
  EXPECT_EQ(outcome(agent_start(handle_, agent())), rejected(poisoned));
  EXPECT_EQ(send("hello"), rejected(poisoned));
  EXPECT_EQ(outcome(agent_stop(handle_, agent())), Json());
  {
    auto guard = agent().process.lock();
    ASSERT_TRUE(*guard);
    EXPECT_EQ((*guard)->process.pid(), pid);
    // The kill happens while the guard is held. The reader still reports the exit afterwards but
    // leaves the record in place.
    kill(*pid, SIGKILL);
  }
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
  auto guard = agent().process.lock();
  EXPECT_TRUE(*guard);
}

}  // namespace
}  // namespace kalvo::test

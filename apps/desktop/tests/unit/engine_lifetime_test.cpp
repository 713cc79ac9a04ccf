// Nothing of an engine outlives its output, its stop or the app: real processes throughout.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine_support.hpp"
#include "lib/engine/engine_health.hpp"
#include "lib/engine/process_tree.hpp"
#include "lib/engine/spawn.hpp"
#include "lib/info/system_info.hpp"

namespace kalvo::test {
namespace {

class EngineLifetime : public EngineTest {};

// Running: neither gone nor a zombie waiting for its parent.
bool alive(pid_t pid) {
  ProcessEntry entry;
  return read_stat(pid, entry) && !entry.zombie;
}

pid_t read_pid(const std::string& path) {
  pid_t pid = 0;
  EXPECT_TRUE(eventually([&] { return (std::ifstream(path) >> pid) && pid > 0; }));
  return pid;
}

// The reader has seen the end of the engine's output: it closed the engine's input.
bool output_ended(AgentState& agent) {
  auto guard = agent.process.lock();
  return !*guard || !(*guard)->stdin_writer;
}

// An engine that closes its output and lives on is killed after a short grace: the page gets
// its exit, and the next start runs a single engine.
TEST_F(EngineLifetime, AnEngineThatClosesItsOutputAndLingersIsEndedWithANullExit) {
  ASSERT_EQ(outcome(start("out:x\\n;close-stdout;linger")), Json());
  pid_t pid = *recorded_pid();
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
  EXPECT_FALSE(alive(pid));
  EXPECT_FALSE(recorded_pid());
  EXPECT_EQ(send("hello"), rejected("o agente não está a correr"));
}

// A read that fails after the open (ESRCH from a process that has just gone; EISDIR here)
// gives what was read, never an exception.
TEST(ProcessTree, AFileThatFailsToReadGivesNothing) {
  EXPECT_EQ(read_proc_file("/proc/self"), "");
  EXPECT_EQ(read_proc_file("/proc/self/stat").rfind(std::to_string(::getpid()) + " (", 0), 0u);
}

// KALVO_LOG=engine writes an engine's start and its end in the error-line form.
TEST_F(EngineLifetime, AnEnginesStartAndEndAreWrittenWhenKalvoLogAsksForThem) {
  ScopedEnv log("KALVO_LOG", "engine");
  testing::internal::CaptureStderr();
  ASSERT_EQ(outcome(start("exit:3")), Json());
  const pid_t pid = *recorded_pid();
  ASSERT_TRUE(wait_exits(1));
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("kalvo: engine: o motor "), std::string::npos) << written;
  EXPECT_NE(written.find(" começou (processo " + std::to_string(pid) + ")\n"), std::string::npos) << written;
  EXPECT_NE(written.find("kalvo: engine: o motor terminou com 3\n"), std::string::npos) << written;
}

// While the grace runs the engine is still recorded, so the quit's stop still ends it.
TEST_F(EngineLifetime, TheQuitEndsAnEngineWhoseOutputHasEnded) {
  ASSERT_EQ(outcome(start("close-stdout;linger")), Json());
  pid_t pid = *recorded_pid();
  ASSERT_TRUE(eventually([&] { return output_ended(agent()); }));
  EXPECT_EQ(send("hello"), rejected("Broken pipe (os error 32)"));
  stop_agent(agent());
  EXPECT_FALSE(alive(pid));
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
}

// A child of the engine holding the output pipe goes with the engine's stop, so the exit
// event comes.
TEST_F(EngineLifetime, AStopEndsTheEnginesChildrenAndTheExitComes) {
  TempDir dir;
  ASSERT_EQ(outcome(start("child:" + (dir / "pid") + ";linger")), Json());
  pid_t engine = *recorded_pid();
  pid_t child = read_pid(dir / "pid");
  ASSERT_TRUE(alive(child));
  stop_agent(agent());
  EXPECT_FALSE(alive(engine));
  ASSERT_TRUE(eventually([&] { return !alive(child); }, std::chrono::seconds(10)));
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{nullptr});
}

// An engine that exits by itself leaves no child behind either.
TEST_F(EngineLifetime, AnEngineThatExitsTakesItsChildrenAlong) {
  TempDir dir;
  ASSERT_EQ(outcome(start("child:" + (dir / "pid") + ";exit:3")), Json());
  pid_t child = read_pid(dir / "pid");
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(exits(), std::vector<Json>{3});
  EXPECT_FALSE(alive(child));
}

std::vector<pid_t> read_pids(const std::string& path, size_t count) {
  std::vector<pid_t> pids;
  EXPECT_TRUE(eventually([&] {
    std::ifstream file(path);
    pids.clear();
    for (pid_t pid; file >> pid;) pids.push_back(pid);
    return pids.size() == count;
  }));
  return pids;
}

// A helper in a session of its own keeps the output open, with a child of its own: the
// engine's end, by itself or by a stop, still comes as one exit, every send is answered, the
// later ones refused, and none of the tree is left running.
TEST_F(EngineLifetime, AHelperInItsOwnSessionHoldingTheOutputHoldsBackNoExit) {
  struct Case {
    const char* tail;
    bool stop;
    Json exit;
  };
  const Case cases[] = {{"exit:3", false, 3}, {"deaf;linger", true, nullptr}};
  for (const auto& c : cases) {
    app_->clear_events();
    TempDir dir;
    ASSERT_EQ(outcome(start("setsid:" + (dir / "pids") + ";" + c.tail)), Json()) << c.tail;
    std::vector<pid_t> helpers = read_pids(dir / "pids", 2);
    std::vector<PendingAnswer> answers(100);
    for (auto& answer : answers) agent_send(handle_, agent(), "{}", answer.responder());
    if (c.stop) stop_agent(agent());
    ASSERT_TRUE(wait_exits(1)) << c.tail;
    for (auto& answer : answers) EXPECT_NE(answer.get().second, Json("no answer")) << c.tail;
    EXPECT_EQ(send("after"), rejected("o agente não está a correr")) << c.tail;
    for (pid_t pid : helpers) EXPECT_TRUE(eventually([&] { return !alive(pid); }, std::chrono::seconds(10))) << c.tail;
    EXPECT_EQ(exits(), std::vector<Json>{c.exit}) << c.tail;
  }
}

// However the process that started an engine ends, SIGKILL too, the engine goes with it, even
// one that ignores the end of its input and every polite signal.
TEST_F(EngineLifetime, AnEngineDoesNotOutliveTheProcessThatStartedIt) {
  ScopedEnv plan("FAKE_PLAN", "deaf;linger");
  SpawnPlan plan_of_spawner;
  plan_of_spawner.program = KALVO_ENGINE_SPAWNER;
  plan_of_spawner.args = {kScripted};
  auto started = spawn_child(plan_of_spawner);
  ASSERT_TRUE(std::holds_alternative<Spawned>(started));
  Spawned& spawner = std::get<Spawned>(started);
  std::string text;
  for (char c; ::read(spawner.stdout_reader.get(), &c, 1) == 1 && c != '\n';) text += c;
  const pid_t engine = std::stoi(text);
  ASSERT_TRUE(alive(engine));
  ::kill(spawner.child.pid(), SIGKILL);
  EXPECT_TRUE(eventually([&] { return !alive(engine); }, std::chrono::seconds(10)));
  ::waitpid(engine, nullptr, WNOHANG);  // it came to this process, the subreaper, once orphaned
}

// A descriptor a library left without close-on-exec, at a number the children would keep.
class StrayDescriptor {
 public:
  static constexpr int kNumber = 77;
  StrayDescriptor() {
    int fd = ::open("/dev/null", O_RDONLY);
    ::dup2(fd, kNumber);
    ::close(fd);
  }
  ~StrayDescriptor() { ::close(kNumber); }
};

TEST_F(EngineLifetime, ChildrenGetTheirThreeStreamsAndNothingElse) {
  StrayDescriptor stray;
  ASSERT_EQ(outcome(start("fds")), Json());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(lines(), std::vector<std::string>{"0 1 2"});

  ScopedEnv plan("FAKE_PLAN", "fds");
  EXPECT_EQ(run_version(kScripted, std::chrono::seconds(60)).output, "0 1 2\n");

  // ls lists its own descriptors: its three streams and the folder it reads.
  auto listed = run_capture("ls", {"/proc/self/fd"});
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, "0\n1\n2\n3");
}

// A relative KALVO_BIN names the same file for the engine, which runs in HOME, and for the
// check, which runs in the app's folder: the app's.
TEST_F(EngineLifetime, ARelativeKalvoBinIsTakenFromTheAppsFolder) {
  TempDir app_folder, home;
  std::filesystem::create_directories(app_folder / "bin");
  std::filesystem::create_symlink(kScripted, app_folder / "bin/kalvo");
  auto was = std::filesystem::current_path();
  std::filesystem::current_path(app_folder.path());
  ScopedEnv env_home("HOME", home.path()), bin("KALVO_BIN", "bin/kalvo"), plan("FAKE_PLAN", "out:1.0\\n");
  Json health = engine_health(handle_).value();
  CommandResult started = agent_start(handle_, agent());
  std::filesystem::current_path(was);
  EXPECT_EQ(health["available"], true);
  EXPECT_EQ(health["path"], "bin/kalvo");
  ASSERT_EQ(outcome(started), Json());
  ASSERT_TRUE(wait_exits(1));
  EXPECT_EQ(lines(), std::vector<std::string>{"1.0"});
  EXPECT_EQ(exits(), std::vector<Json>{0});
}

}  // namespace
}  // namespace kalvo::test

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine_support.hpp"
#include "framework/fake/fake_app.hpp"
#include "framework/single_instance.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/shell/states.hpp"
#include "lib/startup.hpp"
#include "panel/panel_state.hpp"
#include "tray/tray_state.hpp"

namespace kalvo::test {
namespace {

// Builds a FakeApp and "runs" it: set-up once, what the test does meanwhile, then the exit event.
class FakeBackend : public fw::Backend {
 public:
  fw::Result<fw::AppHandle> build(fw::Context context, fw::Handlers handlers,
                                  std::function<void(fw::StateStore&)> put_states, fw::BuildOptions options) override {
    built = true;
    if (!failure.empty()) return fw::Error{failure};
    context_identifier = context.config.identifier;
    app = std::make_shared<fw::fake::FakeApp>(options.args);
    put_states(app->states());
    handlers_ = std::move(handlers);
    return fw::AppHandle(app);
  }
  int run(const fw::AppHandle& handle) override {
    handlers_.setup(handle);
    if (during) during();
    handlers_.run_event(handle, {fw::RunEvent::Kind::Exit});
    return 7;
  }

  std::string failure;
  std::function<void()> during;
  bool built = false;
  std::string context_identifier;
  std::shared_ptr<fw::fake::FakeApp> app;

 private:
  fw::Handlers handlers_;
};

fw::Context test_context(const std::string& identifier) {
  fw::Context context;
  context.config.identifier = identifier;
  return context;
}

std::string unique_identifier(const char* name) {
  return "test.kalvo." + std::string(name) + "." + std::to_string(::getpid());
}

// What of the app is left in /tmp: files whose names begin with the identifier.
std::vector<std::string> left_in_tmp(const std::string& identifier) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
    if (entry.path().filename().string().starts_with(identifier)) left.push_back(entry.path());
  return left;
}

TEST(Startup, BuildsWithTheFourStatesRunsSetUpAndEndsWithTheLoopsCode) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  ::chmod(runtime.path().c_str(), 0700);
  FakeBackend backend;
  const std::string id = unique_identifier("run");
  testing::internal::CaptureStderr();
  int code = run_with(backend, {"/usr/bin/kalvo", "--hidden"}, [&] { return test_context(id); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(code, 7);
  ASSERT_TRUE(backend.app);
  EXPECT_EQ(backend.context_identifier, id);
  // Set-up ran: the small windows exist (what a hidden start shows is set-up's own test).
  for (const char* label : {"tray", "toast", "quick"}) EXPECT_TRUE(backend.app->window_state(label)) << label;
  EXPECT_TRUE(backend.app->state<Flags>().panel_ok.load());
  EXPECT_TRUE(backend.app->state<Flags>().toast_ok.load());
  (void)backend.app->state<AgentState>();
  (void)backend.app->state<PanelState>();
  (void)backend.app->state<TrayState>();
  // The exit event removed the socket the run listened on; the lock was never in /tmp.
  EXPECT_EQ(left_in_tmp(id), std::vector<std::string>{});
}

TEST(Startup, ASecondLaunchHandsOffAndEndsWithZeroBeforeBuilding) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  ::chmod(runtime.path().c_str(), 0700);
  const std::string id = unique_identifier("second");
  auto running = fw::SingleInstance::start(fw::single_instance_path(id), fw::single_instance_lock_path(id), "");
  ASSERT_EQ(running.outcome, fw::SingleInstance::Outcome::Listening);
  FakeBackend backend;
  EXPECT_EQ(run_with(backend, {"/usr/bin/kalvo"}, [&] { return test_context(id); }), 0);
  EXPECT_FALSE(backend.built);
}

// The listener waits on a thread of its own, not as a runtime task that would hold a worker for
// the app's life: a later launch reaches it while no runtime task has run.
TEST(Startup, ALaterLaunchShowsTheMainWindowWithoutARuntimeWorker) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  ::chmod(runtime.path().c_str(), 0700);
  const std::string id = unique_identifier("listen");
  FakeBackend backend;
  bool shown = false;
  backend.during = [&] {
    fw::WindowDef main;
    main.label = "main";
    ASSERT_TRUE(backend.app->create_window(main).ok());
    (void)backend.app->window("main")->hide();
    auto later = fw::SingleInstance::start(fw::single_instance_path(id), fw::single_instance_lock_path(id),
                                           fw::handoff_message("/", {"kalvo"}));
    ASSERT_EQ(later.outcome, fw::SingleInstance::Outcome::HandedOff);
    for (int i = 0; i < 500 && !shown; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      shown = backend.app->window_state("main")->visible;
    }
  };
  EXPECT_EQ(run_with(backend, {"/usr/bin/kalvo"}, [&] { return test_context(id); }), 7);
  EXPECT_TRUE(shown);
  EXPECT_EQ(left_in_tmp(id), std::vector<std::string>{});
}

// Without a runtime folder there is no lock: the launch says so and starts all the same.
TEST(Startup, WithoutARuntimeFolderTheLaunchSaysItRunsWithoutTheLock) {
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  FakeBackend backend;
  const std::string id = unique_identifier("unset");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_with(backend, {"/usr/bin/kalvo"}, [&] { return test_context(id); }), 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kalvo: instância única: XDG_RUNTIME_DIR não está definida: sem trinco\n");
  EXPECT_EQ(left_in_tmp(id), std::vector<std::string>{});
}

TEST(Startup, FailuresBeforeTheLoopEndWithANonZeroStatus) {
  FakeBackend failing_build;
  failing_build.failure = "no display";
  const std::string id = unique_identifier("fail");
  EXPECT_EQ(run_with(failing_build, {"kalvo"}, [&] { return test_context(id); }), 1);

  FakeBackend never_built;
  EXPECT_EQ(run_with(never_built, {"kalvo"}, []() -> fw::Context { throw std::runtime_error("bad config"); }), 1);
  EXPECT_FALSE(never_built.built);
  ::unlink(fw::single_instance_path(id).c_str());
}

}  // namespace
}  // namespace kalvo::test

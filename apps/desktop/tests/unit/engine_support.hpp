#pragma once
// Shared pieces of the engine tests: environment and folders that restore themselves, an
// app with AgentState, answers that arrive on other threads, and waits on conditions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/fake/fake_app.hpp"
#include "lib/engine/agent_commands.hpp"
#include "lib/engine/agent_state.hpp"
#include "lib/engine/sigpipe.hpp"

namespace kalvo::test {

inline const std::string kScripted = std::string(KALVO_TEST_DATA) + "/engines/scripted.py";

// Sets (or unsets) one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvo-engine-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& content, bool executable = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  if (executable) chmod(path.c_str(), 0755);
}

// Waits for a condition with a generous timeout; false when it never held.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::seconds timeout = std::chrono::seconds(60)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One page call's answer, which may come from another thread.
class PendingAnswer {
 public:
  fw::Responder responder() {
    return fw::Responder([this](bool ok, Json value) {
      std::lock_guard lock(mutex_);
      answer_ = std::make_pair(ok, std::move(value));
      changed_.notify_all();
    });
  }
  bool answered() {
    std::lock_guard lock(mutex_);
    return answer_.has_value();
  }
  // Waits for the answer: ok and the value.
  std::pair<bool, Json> get() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return answer_.has_value(); }))
      return {false, Json("no answer")};
    return *answer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::pair<bool, Json>> answer_;
};

// A result as one JSON value: the resolved value, or {"rejected": text}.
inline Json outcome(const CommandResult& result) {
  if (!result.ok()) return Json{{"rejected", result.error()}};
  return result.value();
}
inline Json rejected(const std::string& text) { return Json{{"rejected", text}}; }

// An app with the engine's state, KALVO_BIN pointing at the scripted engine, and a HOME of
// its own for the engine to run in (a test may set another).
class EngineTest : public ::testing::Test {
 private:
  TempDir home_;
  ScopedEnv home_env_{"HOME", home_.path()};

 protected:
  EngineTest() : app_(std::make_shared<fw::fake::FakeApp>()), handle_(app_) {
    ignore_sigpipe();
    app_->states().manage(std::make_shared<AgentState>());
  }
  ~EngineTest() override {
    stop_agent(agent());
    // Every reader still holds the app: wait until each has sent its exit.
    EXPECT_TRUE(eventually([this] { return handle_.use_count() == 2; })) << "a reader thread did not end";
  }

  AgentState& agent() { return app_->state<AgentState>(); }
  CommandResult start(const std::string& plan) {
    ScopedEnv bin("KALVO_BIN", kScripted);
    ScopedEnv script("FAKE_PLAN", plan);
    return agent_start(handle_, agent());
  }
  // The answer of one agent_send, in the shape of outcome().
  Json send(const std::string& line) {
    PendingAnswer answer;
    agent_send(handle_, agent(), line, answer.responder());
    auto [ok, value] = answer.get();
    return ok ? value : rejected(value.get<std::string>());
  }

  std::vector<std::string> lines() const { return payloads("kalvo-agent-line"); }
  std::vector<Json> exits() const {
    std::vector<Json> out;
    for (const auto& e : app_->events())
      if (e.event == "kalvo-agent-exit") out.push_back(e.payload);
    return out;
  }
  bool wait_exits(size_t count) {
    return eventually([&] { return exits().size() >= count; });
  }
  std::optional<pid_t> recorded_pid() {
    auto guard = agent().process.lock();
    if (!*guard) return std::nullopt;
    return (*guard)->process.pid();
  }

  std::shared_ptr<fw::fake::FakeApp> app_;
  fw::AppHandle handle_;

 private:
  std::vector<std::string> payloads(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : app_->events())
      if (e.event == name) out.push_back(e.payload.get<std::string>());
    return out;
  }
};

}  // namespace kalvo::test

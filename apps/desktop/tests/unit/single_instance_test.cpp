#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "framework/single_instance.hpp"

namespace kalvo::fw {
namespace {

std::string temp_path(const char* name) {
  return "/tmp/kalvo-test-" + std::to_string(::getpid()) + "-" + name + "_si.sock";
}

TEST(SingleInstance, HandoffMessageLayout) {
  std::string message = handoff_message("/home/ana", {"/usr/bin/kalvo", "--hidden", ""});
  EXPECT_EQ(message, std::string("/home/ana\0\0/usr/bin/kalvo\0--hidden\0", 35));
  auto parsed = parse_handoff(message);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->cwd, "/home/ana");
  EXPECT_EQ(parsed->args, (std::vector<std::string>{"/usr/bin/kalvo", "--hidden", ""}));
  EXPECT_FALSE(parse_handoff(std::string("/x\0\0\xFF", 5)));  // not UTF-8: ignored
  EXPECT_EQ(parse_handoff(std::string("\0\0a", 3))->cwd, "");
  EXPECT_EQ(single_instance_path("app.kalvo.desktop"), "/tmp/app.kalvo.desktop_si.sock");
}

TEST(SingleInstance, SecondLaunchHandsOffAndTheFirstHearsIt) {
  std::string path = temp_path("handoff");
  auto [first, listener] = SingleInstance::start(path, "unused");
  ASSERT_EQ(first, SingleInstance::Outcome::Listening);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // owner only

  std::vector<Handoff> heard;
  std::thread serving([&, l = listener.get()] { l->serve([&](Handoff h) { heard.push_back(std::move(h)); }); });
  auto [second, none] = SingleInstance::start(path, handoff_message("/w", {"kalvo", "--hidden"}));
  EXPECT_EQ(second, SingleInstance::Outcome::HandedOff);
  EXPECT_FALSE(none);
  // The listener reads to the end of the message; give it a moment, bounded.
  for (int i = 0; i < 200 && heard.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  listener->stop();
  serving.join();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].cwd, "/w");
  EXPECT_EQ(heard[0].args, (std::vector<std::string>{"kalvo", "--hidden"}));
  EXPECT_NE(::access(path.c_str(), F_OK), 0);  // removed on stop
  ::unlink((path + ".lock").c_str());
}

TEST(SingleInstance, StaleSocketFileIsReplaced) {
  std::string path = temp_path("stale");
  {
    auto [outcome, dead] = SingleInstance::start(path, "");
    ASSERT_EQ(outcome, SingleInstance::Outcome::Listening);
    // Simulate a crash: the socket closes but its file stays.
    std::string keep = path + ".keep";
    ASSERT_EQ(::link(path.c_str(), keep.c_str()), 0);
    dead.reset();
    ASSERT_EQ(::rename(keep.c_str(), path.c_str()), 0);
  }
  ASSERT_EQ(::access(path.c_str(), F_OK), 0);
  auto [outcome, fresh] = SingleInstance::start(path, "");
  EXPECT_EQ(outcome, SingleInstance::Outcome::Listening);
  fresh.reset();
  ::unlink((path + ".lock").c_str());
}

TEST(SingleInstance, SimultaneousLaunchesAgreeOnOne) {
  std::string path = temp_path("race");
  std::atomic<int> listening{0}, handed{0};
  std::vector<std::unique_ptr<SingleInstance>> owners(8);
  std::vector<std::thread> launches;
  for (int i = 0; i < 8; ++i)
    launches.emplace_back([&, i] {
      auto [outcome, owner] = SingleInstance::start(path, handoff_message("/", {"kalvo"}));
      if (outcome == SingleInstance::Outcome::Listening) ++listening;
      if (outcome == SingleInstance::Outcome::HandedOff) ++handed;
      owners[i] = std::move(owner);
    });
  for (auto& t : launches) t.join();
  EXPECT_EQ(listening.load(), 1);
  EXPECT_EQ(handed.load(), 7);
  owners.clear();
  ::unlink((path + ".lock").c_str());
}

}  // namespace
}  // namespace kalvo::fw

// The engine check and the device identity.
#include "lib/engine/engine_health.hpp"
#include "engine_support.hpp"

namespace kalvo::test {
namespace {

struct HealthCase {
  std::string plan;
  std::string answer;  // the JSON text, "<path>" for the engine path
};

// Replaces only the first "<path>" (6 characters long) with the given path, so each case holds one
// marker; text without the marker comes back unchanged.
std::string with_path(std::string text, const std::string& path) {
  auto at = text.find("<path>");
  if (at != std::string::npos) text.replace(at, 6, path);
  return text;
}

// Runs the check with a null handle and unwraps it with value(), so a check that gives no answer
// fails the test instead of comparing.
Json health() { return engine_health(nullptr).value(); }

// The answers are compared as dumped text, so key order matters too. A good run has available,
// deviceId, path and version. A run that exits nonzero or is killed by a signal drops deviceId and
// gives a null version. Printed output is trimmed of surrounding white space, and anything on the
// error stream is ignored.
TEST(EngineHealth, AnswersInOneOfThreeShapesWithSortedKeys) {
  const HealthCase cases[] = {
      {"out:1.2.3\\n", R"({"available":true,"deviceId":null,"path":"<path>","version":"1.2.3"})"},
      {"out:", R"({"available":true,"deviceId":null,"path":"<path>","version":""})"},
      {"out: \\t kalvo 0.4 (abc)\\r\\n\\n;err:noise\\n",
       R"j({"available":true,"deviceId":null,"path":"<path>","version":"kalvo 0.4 (abc)"})j"},
      {"out:\\xff1.0\\xc3\\n", R"({"available":true,"deviceId":null,"path":"<path>","version":"�1.0�"})"},
      {"out:1.2.3\\n;exit:2", R"({"available":false,"path":"<path>","version":null})"},
      {"out:1.2.3\\n;kill:9", R"({"available":false,"path":"<path>","version":null})"},
  };
  // HOME is an empty folder, so no agent_id exists and every good run reports a null deviceId.
  TempDir home;
  ScopedEnv env_home("HOME", home.path()), bin("KALVO_BIN", kScripted);
  for (const auto& c : cases) {
    ScopedEnv plan("FAKE_PLAN", c.plan);
    EXPECT_EQ(health().dump(), with_path(c.answer, kScripted)) << c.plan;
  }
}

// A start that fails adds an error field holding the system text. An empty KALVO_BIN is used as
// given and fails the same way as a missing file.
TEST(EngineHealth, AStartThatFailsGivesTheSystemText) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"", "No such file or directory (os error 2)"},
      {dir / "missing", "No such file or directory (os error 2)"},
  };
  for (const auto& [path, error] : cases) {
    ScopedEnv bin("KALVO_BIN", path);
    Json expected = Json::parse(R"({"available":false})");
    expected["error"] = error;
    expected["path"] = path;
    expected["version"] = nullptr;
    EXPECT_EQ(health().dump(), expected.dump()) << path;
  }
}

// The trailing newline written to agent_id is trimmed before the identity is reported.
TEST(EngineHealth, AddsTheDeviceIdentityToAGoodRun) {
  TempDir home;
  write_file(home / ".kalvo/agent_id", "0123456789abcdefABCDEF0123456789\n");
  ScopedEnv env_home("HOME", home.path()), bin("KALVO_BIN", kScripted), plan("FAKE_PLAN", "out:1\\n");
  EXPECT_EQ(health()["deviceId"], Json("0123456789abcdefABCDEF0123456789"));
}

// With both HOME and KALVO_BIN unset, the reported path is the bare name "kalvo", which the start
// resolves through PATH.
TEST(EngineHealth, WithoutHomeOrKalvoBinRunsKalvoFromThePath) {
  TempDir bin;
  std::filesystem::create_symlink(kScripted, bin / "kalvo");
  ScopedEnv home("HOME", std::nullopt), kalvo_bin("KALVO_BIN", std::nullopt);
  ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin"), plan("FAKE_PLAN", "out:9.9\\n");
  EXPECT_EQ(health().dump(), R"({"available":true,"deviceId":null,"path":"kalvo","version":"9.9"})");
}

TEST(EngineHealth, AVersionRunIsBoundedAndReadToItsEnd) {
  {
    ScopedEnv plan("FAKE_PLAN", "out:1.0\\n;linger");
    // The lingering engine outlives the 300 ms bound, so the run neither failed to start nor
    // exited zero, and the answer is the unavailable shape whatever the third argument holds.
    VersionRun run = run_version(kScripted, std::chrono::milliseconds(300));
    EXPECT_FALSE(run.start_error);
    EXPECT_FALSE(run.exited_zero);
    EXPECT_EQ(engine_health_answer(kScripted, run, "ignored").dump(),
              with_path(R"({"available":false,"path":"<path>","version":null})", kScripted));
  }
  {
    // More than a pipe holds, on both streams.
    ScopedEnv plan("FAKE_PLAN", "big:3000000;err:" + std::string(100000, 'e'));
    // The 60 s bound is far more than needed, so exited_zero shows the run was read to its end;
    // the output is the 3000000 payload bytes plus one newline.
    VersionRun run = run_version(kScripted, std::chrono::seconds(60));
    EXPECT_TRUE(run.exited_zero);
    EXPECT_EQ(run.output.size(), 3000001u);
  }
}

// Surrounding ASCII and Unicode spaces are trimmed first. The rest must be 8 to 80 characters,
// each a letter, a digit, '.', '-' or '_'. An inner space, a slash, a non-ASCII letter or an
// invalid byte rejects the whole content, as does empty content.
TEST(DeviceId, AcceptsEightToEightyIdentityCharactersAfterTrimming) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"0123456789abcdefABCDEF0123456789\n", "0123456789abcdefABCDEF0123456789"},
      {std::string(8, 'a'), std::string(8, 'a')},
      {std::string(80, 'Z'), std::string(80, 'Z')},
      {std::string(7, 'a'), std::nullopt},
      {std::string(81, 'a'), std::nullopt},
      {" \t a.b-c_d9 \r\n", "a.b-c_d9"},
      {"\u00a0\u3000abcdefgh\u2003", "abcdefgh"},
      {"abcd efgh", std::nullopt},
      {"abcdefgh/", std::nullopt},
      {"ábcdefgh", std::nullopt},
      {"abcdefgh\xff", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [content, id] : cases) EXPECT_EQ(device_id_from(content), id) << content;
}

// The identity comes from HOME/.kalvo/agent_id. It is absent when the file is missing, when HOME
// is unset, or when that path is a directory.
TEST(DeviceId, ReadsTheFileInTheEnginesFolder) {
  TempDir home;
  ScopedEnv env_home("HOME", home.path());
  EXPECT_EQ(read_device_id(), std::nullopt);  // no file
  write_file(home / ".kalvo/agent_id", "device-0001\n");
  EXPECT_EQ(read_device_id(), "device-0001");
  {
    // The inner scope puts HOME back when it closes, so the directory case below runs with the
    // temporary home again.
    ScopedEnv unset("HOME", std::nullopt);
    EXPECT_EQ(read_device_id(), std::nullopt);
  }
  std::filesystem::remove(home / ".kalvo/agent_id");
  std::filesystem::create_directory(home / ".kalvo/agent_id");
  EXPECT_EQ(read_device_id(), std::nullopt);
}

}  // namespace
}  // namespace kalvo::test

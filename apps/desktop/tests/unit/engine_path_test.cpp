// Where the engine is found.
#include "lib/engine/engine_path.hpp"
#include "engine_support.hpp"

namespace kalvo::test {
namespace {

// The kinds of thing make_candidate places at HOME/.kalvo/bin/kalvo.
enum class Candidate { None, File, Directory, LinkToFile, DanglingLink };

struct PathCase {
  std::optional<std::string> kalvo_bin;
  bool home_set;
  Candidate candidate;
  std::string expected;  // "<candidate>" stands for the home candidate's path
};

// The bin folder is created in every case, so None means the folder exists but holds no kalvo
// entry.
void make_candidate(const TempDir& home, Candidate kind) {
  const std::string path = home / ".kalvo/bin/kalvo";
  std::filesystem::create_directories(home / ".kalvo/bin");
  switch (kind) {
    case Candidate::None: break;
    // The content is not executable, yet it is still chosen, so the choice depends on finding a
    // file there, not on its permissions.
    case Candidate::File: write_file(path, "not even executable"); break;
    case Candidate::Directory: std::filesystem::create_directory(path); break;
    case Candidate::LinkToFile: std::filesystem::create_symlink(kScripted, path); break;
    case Candidate::DanglingLink: std::filesystem::create_symlink(home / "nowhere", path); break;
  }
}

// A KALVO_BIN that is valid UTF-8 is returned as is, even when empty or relative. Otherwise a home
// candidate that is a file, or a link to one, is returned. A directory, a dangling link, no entry
// or an unset HOME falls back to the bare name "kalvo".
TEST(EnginePath, FollowsKalvoBinThenTheHomeCandidateThenThePath) {
  const PathCase cases[] = {
      {"/opt/kalvo", true, Candidate::File, "/opt/kalvo"},
      {"", true, Candidate::File, ""},
      {"bin/kalvo", true, Candidate::File, "bin/kalvo"},
      {"\xff/kalvo", true, Candidate::File, "<candidate>"},  // not UTF-8: as if unset
      {std::nullopt, true, Candidate::File, "<candidate>"},
      {std::nullopt, true, Candidate::LinkToFile, "<candidate>"},
      {std::nullopt, true, Candidate::Directory, "kalvo"},
      {std::nullopt, true, Candidate::DanglingLink, "kalvo"},
      {std::nullopt, true, Candidate::None, "kalvo"},
      {std::nullopt, false, Candidate::File, "kalvo"},
  };
  for (const auto& c : cases) {
    TempDir home;
    make_candidate(home, c.candidate);
    ScopedEnv bin("KALVO_BIN", c.kalvo_bin);
    // With home_set false, HOME is unset even though the candidate file exists in the temporary
    // folder.
    ScopedEnv env_home("HOME", c.home_set ? std::optional(home.path()) : std::nullopt);
    std::string expected = c.expected == "<candidate>" ? home / ".kalvo/bin/kalvo" : c.expected;
    EXPECT_EQ(engine_path(), expected) << c.kalvo_bin.value_or("(unset)") << " " << static_cast<int>(c.candidate);
  }
}

TEST(EnginePath, JoinsHomeWithOneSeparatorPerComponent) {
  TempDir home;
  make_candidate(home, Candidate::File);
  // A trailing slash on HOME must not produce a doubled separator in the joined path.
  ScopedEnv bin("KALVO_BIN", std::nullopt), env_home("HOME", home.path() + "/");
  EXPECT_EQ(engine_path(), home / ".kalvo/bin/kalvo");
}

class EngineFromHome : public EngineTest {};

TEST_F(EngineFromHome, RunsALinkInTheHomeFolderByTheLinksOwnPath) {
  TempDir home;
  make_candidate(home, Candidate::LinkToFile);
  ScopedEnv bin("KALVO_BIN", std::nullopt), env_home("HOME", home.path()), plan("FAKE_PLAN", "cwd");
  ASSERT_EQ(outcome(agent_start(handle_, agent())), Json());
  ASSERT_TRUE(wait_exits(1));
  // The "cwd" plan prints the engine's working directory, which is HOME. It is compared with the
  // canonical form because the printed directory has links resolved.
  EXPECT_EQ(lines(), std::vector<std::string>{std::filesystem::canonical(home.path()).string()});
}

}  // namespace
}  // namespace kalvo::test

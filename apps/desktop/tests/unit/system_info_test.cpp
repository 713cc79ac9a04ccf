/*
 * Tests the system-information probes from three sides. run_capture runs a program found on PATH;
 * here PATH points at fake programs under KALVO_TEST_DATA/fakebin, and some tests steer their
 * output through FAKE_* variables. The parsing helpers turn program output and Linux system files
 * into megabytes, versions and model names. system_info_value and system_info put the facts into
 * one JSON object with a fixed key order. ScopedEnv guards nest, and inner scopes unwind first, so
 * each test leaves PATH and the FAKE_* variables as it found them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "lib/info/system_info.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;
// Tests put this folder first on PATH so that sw_vers, sysctl, ps and the fake_* programs are
// found here before any real ones.
const std::string kFakeBin = std::string(KALVO_TEST_DATA) + "/fakebin";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before setenv replaces it, since setenv with overwrite 1 always
  // replaces. name_ keeps only the pointer, so the name must outlive the guard; every use here
  // passes a string literal.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // Puts the earlier value back, or unsets the variable if there was none, so a variable that only
  // the test set does not leak into later tests.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was unset before, which differs from having been set to "".
  std::optional<std::string> old_;
};

// The fake program writes each argument in brackets and then what it read on stdin. The expected
// text has no trailing newline, so the captured output comes back trimmed.
TEST(RunCapture, CleansTheOutputOfASuccessfulProgram) {
  ScopedEnv path("PATH", kFakeBin + ":/usr/bin:/bin");
  // Arguments pass unchanged, without a shell; stdin is empty; stderr is dropped.
  EXPECT_EQ(run_capture("fake_args", {"a b", "$HOME", "*", ""}), "[a b]\n[$HOME]\n[*]\n[]\nstdin: empty");
  EXPECT_EQ(run_capture("sw_vers", {"-productVersion"}), "14.5");
}

// Each of these gives nullopt rather than an empty string: a non-zero exit, a death by signal,
// output that is only white space, and a program missing from PATH. Callers then see a single
// "unknown" case.
TEST(RunCapture, NothingForFailuresSignalsBlankOutputAndMissingPrograms) {
  ScopedEnv path("PATH", kFakeBin + ":/usr/bin:/bin");
  EXPECT_EQ(run_capture("fake_fail", {}), std::nullopt);
  EXPECT_EQ(run_capture("fake_signal", {}), std::nullopt);
  EXPECT_EQ(run_capture("fake_blank", {}), std::nullopt);
  EXPECT_EQ(run_capture("no_such_program_here", {}), std::nullopt);
}

// The default brand string holds an invalid byte, which comes back as U+FFFD. With FAKE_BRAND set,
// Unicode white space at both ends is trimmed, not just ASCII spaces, leaving "M3".
TEST(RunCapture, ReplacesInvalidUtf8AndTrimsUnicodeWhiteSpace) {
  ScopedEnv path("PATH", kFakeBin + ":/usr/bin:/bin");
  EXPECT_EQ(run_capture("sysctl", {"-n", "machdep.cpu.brand_string"}), "Intel(R) Core(TM) i9 \uFFFDCPU");
  ScopedEnv brand("FAKE_BRAND", "\\342\\200\\203 M3 \\342\\200\\250");  // em space, line separator
  EXPECT_EQ(run_capture("sysctl", {"-n", "machdep.cpu.brand_string"}), "M3");
}

// The whole text must be decimal digits, with at most one leading plus, and it is divided by
// 1048576: 17179869184 / 1048576 = 16384. The largest uint64 floor-divides to 17592186044415; one
// more overflows and gives nullopt.
TEST(SystemInfoRules, NumbersFromProgramOutput) {
  EXPECT_EQ(bytes_text_to_mb(std::string("17179869184")), 16384u);
  EXPECT_EQ(bytes_text_to_mb(std::string("+1048576")), 1u);
  EXPECT_EQ(bytes_text_to_mb(std::string("18446744073709551615")), 17592186044415u);
  for (const char* bad : {"18446744073709551616", "1234k", "-5", "+", "++1", "1 2", "0x10", ""})
    EXPECT_EQ(bytes_text_to_mb(std::string(bad)), std::nullopt) << bad;
  EXPECT_EQ(bytes_text_to_mb(std::nullopt), std::nullopt);

  // ps reports kilobytes, so the value is divided by 1024: 4096 gives 4, and 1023 truncates to 0.
  // Leading digits are read and text after a space is ignored, but a sign, a leading letter or a
  // number too large gives nullopt.
  EXPECT_EQ(ps_rss_to_mb(std::string("4096")), 4u);
  EXPECT_EQ(ps_rss_to_mb(std::string("1023")), 0u);
  EXPECT_EQ(ps_rss_to_mb(std::string("20480 extra")), 20u);
  for (const char* bad : {"abc", "k4096", "+4096", "99999999999999999999999"})
    EXPECT_EQ(ps_rss_to_mb(std::string(bad)), std::nullopt) << bad;
  EXPECT_EQ(ps_rss_to_mb(std::nullopt), std::nullopt);
}

// With only kFakeBin on PATH, every probe reads a fake program. In the inner block, a memory size
// ending in "B" and a version of pure white space each become nullopt. The block's end restores
// both variables before the PATH guard ends.
TEST(MacosProbes, ReadTheirProgramsFromTheSearchPath) {
  ScopedEnv path("PATH", kFakeBin);
  const SystemFacts facts = macos_facts();
  EXPECT_EQ(facts.os, "macos");
  EXPECT_EQ(facts.os_version, "14.5");
  EXPECT_EQ(facts.arch, "x86_64");
  EXPECT_EQ(facts.cpu_model, "Intel(R) Core(TM) i9 \uFFFDCPU");
  EXPECT_EQ(facts.mem_total_mb, 16384u);
  {
    ScopedEnv mem("FAKE_MEMSIZE", "17179869184B");
    ScopedEnv version("FAKE_SW_VERS", " \t ");
    const SystemFacts bad = macos_facts();
    EXPECT_EQ(bad.mem_total_mb, std::nullopt);
    EXPECT_EQ(bad.os_version, std::nullopt);  // white space only is null, not ""
  }
}

// A private folder holding links to only sysctl and ps shows that a missing program nulls only its
// own field. The pid in the name keeps parallel runs apart, and remove_all deletes the links, not
// their targets.
TEST(MacosProbes, ASearchPathWithoutSwVersLeavesOnlyTheVersionNull) {
  const fs::path dir = fs::temp_directory_path() / ("kalvo-fakebin-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* program : {"sysctl", "ps"}) fs::create_symlink(kFakeBin + "/" + program, dir / program);
  {
    ScopedEnv path("PATH", dir.string());
    const SystemFacts facts = macos_facts();
    EXPECT_EQ(facts.os_version, std::nullopt);
    EXPECT_TRUE(facts.cpu_model && facts.mem_total_mb);
  }
  fs::remove_all(dir);
}

// Files are read under the given root: 16318412 kB / 1024 = 15935.9, truncated to 15935. arch is
// only checked to be non-empty. A root that does not exist leaves all three file-based fields
// null.
TEST(LinuxProbes, ReadTheSystemFiles) {
  const SystemFacts facts = linux_facts(std::string(KALVO_TEST_DATA) + "/linux-root");
  EXPECT_EQ(facts.os, "linux");
  EXPECT_EQ(facts.os_version, "12");
  EXPECT_EQ(facts.cpu_model, "Intel(R) Xeon(R) CPU @ 2.20GHz");
  EXPECT_EQ(facts.mem_total_mb, 15935u);  // 16318412 kB
  EXPECT_TRUE(facts.arch && !facts.arch->empty());

  const SystemFacts none = linux_facts("/nonexistent-root");
  EXPECT_EQ(none.os_version, std::nullopt);
  EXPECT_EQ(none.cpu_model, std::nullopt);
  EXPECT_EQ(none.mem_total_mb, std::nullopt);
}

// Single or double quotes around VERSION_ID are stripped and \" is unescaped. An empty quoted
// value or a missing VERSION_ID gives nullopt. A cpuinfo without "model name" gives nullopt, and
// MemTotal needs both a number and the kB unit.
TEST(LinuxProbes, FileFormats) {
  EXPECT_EQ(os_release_version("NAME=x\nVERSION_ID=24.04\n"), "24.04");
  EXPECT_EQ(os_release_version("VERSION_ID='3.19'\n"), "3.19");
  EXPECT_EQ(os_release_version("VERSION_ID=\"a\\\"b\"\n"), "a\"b");
  EXPECT_EQ(os_release_version("VERSION_ID=\"\"\n"), std::nullopt);
  EXPECT_EQ(os_release_version("NAME=Debian\nVERSION_CODENAME=trixie\n"), std::nullopt);  // testing has none
  EXPECT_EQ(cpuinfo_model("processor : 0\nmodel name\t: \xff ARM\n"), "\uFFFD ARM");
  EXPECT_EQ(cpuinfo_model("processor : 0\nCPU part : 0xd08\n"), std::nullopt);
  EXPECT_EQ(meminfo_total_mb("MemTotal: 1048576 kB\n"), 1024u);
  EXPECT_EQ(meminfo_total_mb("MemTotal: 1048576\n"), std::nullopt);
  EXPECT_EQ(meminfo_total_mb("MemTotal: lots kB\n"), std::nullopt);
}

// cpus and appMemMb come in as separate arguments, here 8 and nullopt. Missing facts appear as
// JSON null rather than being left out, and keys keep this order whatever the values.
TEST(SystemInfo, KeysInOrderWithNullForWhatIsMissing) {
  const SystemFacts facts{"linux", std::nullopt, std::string("aarch64"), std::nullopt, 2048};
  EXPECT_EQ(
      system_info_value(facts, 8, std::nullopt).dump(),
      R"({"os":"linux","osVersion":null,"arch":"aarch64","cpus":8,"cpuModel":null,"memTotalMb":2048,"appMemMb":null})");
}

// FAKE_RSS has leading spaces, and "  51200" kB / 1024 = 50 MB, so leading white space in ps
// output is accepted. The "linux" expectation means this test runs only as intended on Linux.
TEST(SystemInfo, AnswersForThisComputer) {
  ScopedEnv path("PATH", kFakeBin + ":/usr/bin:/bin");
  ScopedEnv rss("FAKE_RSS", "  51200");
  auto app = make_shell_app();
  const Json info = value_of(system_info(app));
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"os", "osVersion", "arch", "cpus", "cpuModel", "memTotalMb", "appMemMb"}));
  EXPECT_EQ(info["os"], "linux");
  EXPECT_GE(info["cpus"].get<uint64_t>(), 1u);
  EXPECT_EQ(info["appMemMb"], 50);  // from "ps -o rss= -p <pid>"
}

}  // namespace
}  // namespace kalvo::test
